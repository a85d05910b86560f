#include "platform/system_tree.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <string>

namespace kelvarn {
namespace {

// The kernel's own file systems; devices and the kernel's tables, not stored files.
constexpr std::array<unsigned long, 18> kSystemFileSystems = {
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,      SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,  DEVPTS_SUPER_MAGIC, PSTOREFS_MAGIC,
    EFIVARFS_MAGIC,     BINFMTFS_MAGIC,      SELINUX_MAGIC, SMACK_MAGIC,        NSFS_MAGIC,
    0x65735543UL,  // fusectl
    0x62656570UL,  // configfs
    0x19800202UL,  // mqueue
};

}  // namespace

bool is_system_tree(std::string_view folder) {
  if (folder.empty() || folder.find('\0') != std::string_view::npos) return false;
  const std::string path(folder);
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  return std::find(kSystemFileSystems.begin(), kSystemFileSystems.end(), type) !=
         kSystemFileSystems.end();
}

}  // namespace kelvarn
