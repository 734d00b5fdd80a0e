#include "e2e/namespace_helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

// Runs inside the new mount namespace, before the plug-in replaces it (same process, so the
// plug-in's /proc/self is the one this script saw). `place PATH FILE` lays FILE over PATH.
//
// A bind mount needs an existing PATH, and some existing paths drop it at once or refuse it (the
// per-process /proc/<pid>/net/... behind /proc/net: older kernels drop it, newer ones answer
// ENOENT). Either way the directory above is "shadowed": its tree is
// bound aside into a staging directory, a tmpfs takes its place and gets one link per former
// entry, leading into the staging copy, so that what the link reaches stays live (/proc/self,
// /proc/<pid>/...). A link that left the directory (sysfs: ../../devices/...) keeps its target.
// A link in a shadowed directory that stands for a directory PATH passes through (/proc/net)
// becomes a directory of its own in the same way, and missing directories are simply made.
const char* const kSetup = R"sh(set -eu
shopt -s dotglob nullglob
shadowed=()
fail() { echo "kelvane-e2e: $*" >&2; exit 125; }
isShadowed() {
  local d
  for d in ${shadowed[@]+"${shadowed[@]}"}; do [[ $d == "$1" ]] && return 0; done
  return 1
}
linkEntries() {
  local into=$1 from=$2 origin=$3 e i inner=() links=() targets=()
  for e in "$from"/*; do
    if [[ -L $e ]]; then links+=("$e"); else inner+=("$e"); fi
  done
  if (( ${#links[@]} )); then mapfile -t targets <<< "$(readlink -- "${links[@]}")"; fi
  for i in "${!links[@]}"; do
    e=${links[i]}
    case ${targets[i]} in
      /*) ln -s -- "${targets[i]}" "$into/${e##*/}" ;;
      ..|../*) ln -s -- "$origin/${targets[i]}" "$into/${e##*/}" ;;
      *) inner+=("$e") ;;
    esac
  done
  if (( ${#inner[@]} )); then ln -s -t "$into" -- "${inner[@]}"; fi
}
shadow() {
  local dir=$1 parent=${1%/*} was=""
  isShadowed "$dir" && return 0
  if [[ -d $dir && ! -L $dir ]]; then
    local aside=$stage/${#shadowed[@]}
    mount --rbind "$dir" "$aside"
    mount -t tmpfs kelvane-e2e "$dir"
    linkEntries "$dir" "$aside" "$dir"
  else
    [[ -n $parent ]] || fail "cannot lay files into /"
    shadow "$parent"
    if [[ -L $dir ]]; then was=$(readlink "$dir"); rm "$dir"; fi
    [[ ! -e $dir ]] || fail "$dir is not a directory"
    mkdir "$dir"
    if [[ -n $was ]]; then
      [[ $was == /* ]] || was=$parent/$was
      linkEntries "$dir" "$was" "$was"
    fi
  fi
  shadowed+=("$dir")
}
place() {
  local path=$1 file=$2
  [[ -e $file ]] || fail "no file $file to lay over $path"
  if [[ -d $file ]]; then
    if [[ ! -d $path || -L $path ]]; then
      shadow "${path%/*}"
      if [[ -L $path ]]; then rm "$path"; fi
      mkdir "$path"
    fi
    mount --bind "$file" "$path"
    return 0
  fi
  if [[ -e $path ]] && mount --bind "$file" "$path" 2>/dev/null; then
    if [[ $path -ef $file ]]; then return 0; fi
  fi
  shadow "${path%/*}"
  if [[ -L $path ]]; then rm "$path"; fi
  : > "$path"
  mount --bind "$file" "$path"
  [[ $path -ef $file ]] || fail "cannot lay $file over $path"
}
disk() {
  local path=$1
  if [[ ! -d $path ]]; then shadow "${path%/*}"; mkdir "$path"; fi
  mount -t tmpfs -o size=4m,mode=755 "$path" "$path"
  head -c 1048576 /dev/zero > "$path/used"
}
)sh";

std::string hostMountNamespace() {
  std::error_code ec;
  auto ns = std::filesystem::read_symlink("/proc/self/ns/mnt", ec);
  if (ec) throw std::runtime_error("cannot read /proc/self/ns/mnt");
  return ns.string();
}

void writeAll(int fd, const std::string& content) {
  size_t off = 0;
  while (off < content.size()) {
    ssize_t n = ::write(fd, content.data() + off, content.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader went away
    off += static_cast<size_t>(n);
  }
}

}  // namespace

std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> namespacedCommand(const TempDir& run, const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::vector<std::string>& unset,
                                           const std::map<std::string, std::string>& files,
                                           const std::vector<std::string>& disks, bool network) {
  // One staging directory for each directory a path passes through, made here: a run's every
  // program start counts.
  size_t depth = 0;
  for (const auto& [path, file] : files) depth += std::count(path.begin(), path.end(), '/');
  for (const auto& path : disks) depth += std::count(path.begin(), path.end(), '/');
  for (size_t i = 0; i < depth; ++i)
    std::filesystem::create_directories(run.file("stage/" + std::to_string(i)));
  std::string script = kSetup;
  script += "stage=" + shellQuoted(run.file("stage")) + "\n";
  // The staging directories lie in the run's directory, which is removed recursively: should
  // the mounts ever be made in the host's namespace, they must not be made at all.
  script += "[[ $(readlink /proc/self/ns/mnt) != " + shellQuoted(hostMountNamespace()) +
            " ]] || fail 'not in a mount namespace of its own'\n";
  for (const auto& [path, file] : files)
    script += "place " + shellQuoted(path) + " " + shellQuoted(file) + "\n";
  for (const auto& path : disks) script += "disk " + shellQuoted(path) + "\n";
  // The environment is the plug-in's only: the set-up above must not run a fake tool.
  script += "exec env";
  for (const auto& name : unset) script += " -u " + shellQuoted(name);
  script += " --";
  for (const auto& [name, value] : env) script += " " + shellQuoted(name + "=" + value);
  for (const auto& arg : argv) script += " " + shellQuoted(arg);
  script += "\n";
  run.write("setup.sh", script);

  // unshare makes every mount private by default: nothing propagates back to the host.
  std::vector<std::string> command{"unshare", "-m"};
  if (network) command.push_back("-n");
  command.insert(command.end(), {"--", "bash", run.file("setup.sh")});
  return command;
}

readingsServer::readingsServer(const std::string& path, std::vector<std::string> contents)
    : contents_(std::move(contents)) {
  if (contents_.empty()) throw std::invalid_argument("no readings for " + path);
  std::ofstream(path).close();
  // Opened for writing: the server fills the file through the descriptor each event brings.
  events_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDWR | O_CLOEXEC);
  if (events_ < 0) throw std::runtime_error("fanotify_init: " + std::string(strerror(errno)));
  if (::fanotify_mark(events_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    ::close(events_);
    throw std::runtime_error("fanotify_mark " + path + ": " + strerror(errno));
  }
  thread_ = std::thread([this] { serve(); });
}

void readingsServer::answer(int events, int fd) {
  const std::string& content = contents_[next_];
  next_ = std::min(next_ + 1, contents_.size() - 1);
  if (::ftruncate(fd, 0) == 0) writeAll(fd, content);
  fanotify_response allow{.fd = fd, .response = FAN_ALLOW};
  while (::write(events, &allow, sizeof allow) < 0 && errno == EINTR) {
  }
}

void readingsServer::serve() {
  pollfd fds[2] = {{events_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  alignas(fanotify_event_metadata) char buf[4096];
  while (!fds[1].revents) {
    if (::poll(fds, 2, -1) < 0 || !(fds[0].revents & POLLIN)) continue;
    ssize_t n = ::read(events_, buf, sizeof buf);
    auto* event = reinterpret_cast<const fanotify_event_metadata*>(buf);
    for (; n > 0 && FAN_EVENT_OK(event, n); event = FAN_EVENT_NEXT(event, n)) {
      if (event->fd < 0) continue;
      if (event->mask & FAN_OPEN_PERM) answer(events_, event->fd);
      ::close(event->fd);
    }
  }
}

// Closing the group lets any opening still waiting go on.
readingsServer::~readingsServer() {
  ::close(stop_[1]);
  thread_.join();
  ::close(stop_[0]);
  ::close(events_);
}

}  // namespace kelvane::e2e
