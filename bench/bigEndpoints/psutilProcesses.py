"""The psutil peer of the big-endpoint benchmark: every process with its name, CPU share,
threads, descriptors and private memory, written as indented JSON."""
import json
import sys

import psutil

out = []
for p in psutil.process_iter():
    try:
        with p.oneshot():
            out.append({"processID": p.pid, "name": p.name(),
                        "percentCPUUsage": p.cpu_percent(), "threadCount": p.num_threads(),
                        "handleCount": p.num_fds(), "privateBytes": p.memory_full_info().uss})
    except psutil.Error:
        pass
json.dump(out, sys.stdout, indent=3)
