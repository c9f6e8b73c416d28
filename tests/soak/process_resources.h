// What a process holds that a leak makes grow, read from /proc: its open descriptors, threads,
// resident memory and child processes, the zombies among them counted apart.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct ProcessResources {
  size_t descriptors = 0;
  size_t threads = 0;
  size_t residentKiB = 0;
  size_t children = 0;  // zombies included
  size_t zombies = 0;

  static ProcessResources of(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid);
    ProcessResources resources;
    resources.descriptors = entries(folder + "/fd");
    resources.threads = entries(folder + "/task");
    std::ifstream statm(folder + "/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    resources.residentKiB = resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
    if (DIR* processes = opendir("/proc")) {
      while (const dirent* item = readdir(processes)) {
        char state = 0;
        pid_t parent = 0;
        if (item->d_name[0] < '1' || item->d_name[0] > '9' ||
            !stateAndParent(std::string("/proc/") + item->d_name + "/stat", state, parent) ||
            parent != pid) {
          continue;
        }
        ++resources.children;
        if (state == 'Z') ++resources.zombies;
      }
      closedir(processes);
    }
    return resources;
  }

  std::string text() const {
    return std::to_string(descriptors) + " descriptors, " + std::to_string(threads) + " threads, " +
           std::to_string(children) + " children (" + std::to_string(zombies) + " zombies), " +
           std::to_string(residentKiB) + " KiB resident";
  }

 private:
  // Entries of a folder but "." and "..".
  static size_t entries(const std::string& folder) {
    size_t count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* item = readdir(dir)) {
        if (item->d_name[0] != '.') ++count;
      }
      closedir(dir);
    }
    return count;
  }

  // The state letter and the parent's id from a process's stat line, whose name in parentheses
  // may hold anything.
  static bool stateAndParent(const std::string& path, char& state, pid_t& parent) {
    std::ifstream stat(path);
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 1));
    long parentId = 0;
    rest >> state >> parentId;
    parent = static_cast<pid_t>(parentId);
    return static_cast<bool>(rest);
  }
};
