// The peers of the big-endpoint benchmark: the same figures as the plug-in's storage or process
// route, gathered with gopsutil and written as indented JSON.
//
//	peers storage     partitions with their space, and the I/O counters of every disk
//	peers processes   every process with its name, CPU share, threads, descriptors and private
//	                  memory
package main

import (
	"encoding/json"
	"fmt"
	"os"

	"github.com/shirou/gopsutil/disk"
	"github.com/shirou/gopsutil/process"
)

type partition struct {
	disk.PartitionStat
	Usage *disk.UsageStat `json:"usage"`
}

func storage() interface{} {
	parts, _ := disk.Partitions(false)
	out := make([]partition, 0, len(parts))
	for _, p := range parts {
		u, _ := disk.Usage(p.Mountpoint)
		out = append(out, partition{p, u})
	}
	io, _ := disk.IOCounters()
	return map[string]interface{}{"partitions": out, "io": io}
}

type proc struct {
	PID     int32   `json:"processID"`
	Name    string  `json:"name"`
	CPU     float64 `json:"percentCPUUsage"`
	Threads int32   `json:"threadCount"`
	Handles int32   `json:"handleCount"`
	Private uint64  `json:"privateBytes"`
}

func processes() interface{} {
	ps, _ := process.Processes()
	out := make([]proc, 0, len(ps))
	for _, p := range ps {
		r := proc{PID: p.Pid}
		r.Name, _ = p.Name()
		r.CPU, _ = p.CPUPercent()
		r.Threads, _ = p.NumThreads()
		r.Handles, _ = p.NumFDs()
		if maps, err := p.MemoryMaps(true); err == nil && len(*maps) > 0 {
			m := (*maps)[0]
			r.Private = (m.PrivateClean + m.PrivateDirty) * 1024
		}
		out = append(out, r)
	}
	return out
}

func main() {
	var v interface{}
	switch {
	case len(os.Args) == 2 && os.Args[1] == "storage":
		v = storage()
	case len(os.Args) == 2 && os.Args[1] == "processes":
		v = processes()
	default:
		fmt.Fprintln(os.Stderr, "usage: peers storage|processes")
		os.Exit(2)
	}
	e := json.NewEncoder(os.Stdout)
	e.SetIndent("", "   ")
	if err := e.Encode(v); err != nil {
		os.Exit(1)
	}
}
