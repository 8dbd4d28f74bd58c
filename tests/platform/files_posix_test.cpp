// Whole-file reading and writing on POSIX systems: FIFOs, devices, open
// descriptors, links, file owners and write failures.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "files_fixture.h"
#include "model/errors.h"
#include "platform/versionnote.h"
#include "version.h"

QUORVAN_VERSION_NOTE(QUORVAN_VERSION_MAJOR, QUORVAN_VERSION_MINOR, QUORVAN_VERSION_PATCH, QUORVAN_VERSION_TWEAK);

namespace quorvan::platform {
namespace {

namespace fs = std::filesystem;

using PosixFiles = TFilesTest;

TEST_F(PosixFiles, FifosAndDevicesAreNotReadAsInput) {
  const std::string fifo = Path("fifo.idl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Refused at once: opening it would wait for a writer.
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(fifo, "IDL file"); }), "cannot read IDL file " + fifo + ": not a regular file");
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile("/dev/zero", "IDL file"); }),
            "cannot read IDL file /dev/zero: not a regular file");
}

TEST_F(PosixFiles, NonRegularTargetsAreWrittenInPlace) {
  // A FIFO stays a FIFO; its reader gets the bytes.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string fromFifo;
  std::thread reader([&] { fromFifo = ReadBytes(fifo); });
  WriteWholeFile(fifo, "through the fifo", true);
  reader.join();
  EXPECT_EQ(fromFifo, "through the fifo");
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A pipe named through /dev/fd, as /dev/stdout names standard output.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  WriteWholeFile("/dev/fd/" + std::to_string(pipeEnds[1]), "through the pipe", true);
  close(pipeEnds[1]);
  char got[64] = {};
  EXPECT_EQ(read(pipeEnds[0], got, sizeof got), 16);
  close(pipeEnds[0]);
  EXPECT_STREQ(got, "through the pipe");

  // A regular file open on a descriptor is rewritten, not replaced by another file.
  const std::string opened = Write("opened.txt", "old and longer");
  const int fd = open(opened.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  struct stat before {}, after {};
  ASSERT_EQ(stat(opened.c_str(), &before), 0);
  WriteWholeFile("/dev/fd/" + std::to_string(fd), "new", true);
  close(fd);
  ASSERT_EQ(stat(opened.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadBytes(opened), "new");

  if (geteuid() == 0) {  // a null device of our own, so that a fault never breaks the system's
    const std::string device = Path("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    WriteWholeFile(device, "gone", true);
    EXPECT_TRUE(fs::is_character_file(device));
  }
  EXPECT_EQ(ErrorOf([] { WriteWholeFile("/dev/full", "x", true, "output file"); }),
            "cannot write output file /dev/full: No space left on device");
  EXPECT_EQ(EntriesIn(dir_), geteuid() == 0 ? 3u : 2u) << "no temporary file is left";
}

TEST_F(PosixFiles, AReplacedFileKeepsModeOwnerAndSymbolicLinks) {
  const std::string file = Write("unit.pas", "old");
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
  }
  WriteWholeFile(file, "new", true);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }

  // A new file gets the mode the umask gives.
  const mode_t mask = umask(022);
  WriteWholeFile(Path("fresh.pas"), "x", false);
  umask(mask);
  ASSERT_EQ(stat(Path("fresh.pas").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  // A symbolic link stays a link; the file it points to is replaced.
  fs::create_symlink("unit.pas", dir_ / "link.pas");
  WriteWholeFile(Path("link.pas"), "through the link", true);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pas"));
  EXPECT_EQ(ReadBytes(file), "through the link");

  // A hard link is not kept: the other name keeps the old contents.
  fs::create_hard_link(file, dir_ / "hard.pas");
  WriteWholeFile(file, "replaced", true);
  EXPECT_EQ(ReadBytes(file), "replaced");
  EXPECT_EQ(ReadBytes(dir_ / "hard.pas"), "through the link");
}

TEST_F(PosixFiles, TemporaryNamesFitBesideATargetAtTheNameLimit) {
  const std::string name = Path(std::string(255 - 4, 'n') + ".pas");
  WriteWholeFile(name, "long", false);
  EXPECT_EQ(ReadBytes(name), "long");
  WriteWholeFile(name, "longer", true);
  EXPECT_EQ(ReadBytes(name), "longer");
}

// A write that fails for lack of space: a 1 MB tmpfs where the machine lets
// us mount one (in a mount namespace of this process's own, so that nothing
// outside sees it and it goes with the process), otherwise a file size limit on the process (the write then
// fails with EFBIG, which the file functions treat like a full disk).
class TFullDisk {
 public:
  explicit TFullDisk(const fs::path& dir) : dir_(dir) {
    mounted_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) {
      signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &old_);
      rlimit limit = old_;
      limit.rlim_cur = 1 << 20;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  }
  ~TFullDisk() {
    if (mounted_) {
      umount(dir_.c_str());
    } else {
      setrlimit(RLIMIT_FSIZE, &old_);
      signal(SIGXFSZ, SIG_DFL);
    }
  }
  static constexpr size_t kMoreThanFits = 2 << 20;

 private:
  fs::path dir_;
  bool mounted_;
  rlimit old_{};
};

TEST_F(PosixFiles, AFullDiskLeavesEveryOldFileWhole) {
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  TFullDisk full(disk);
  const std::string server = (disk / "S.pas").string(), client = (disk / "C.pas").string();
  std::ofstream(server) << "old server";
  std::ofstream(client) << "old client";
  const std::string big(TFullDisk::kMoreThanFits, 'x');

  const std::string message = ErrorOf([&] { WriteWholeFile(server, big, true, "server unit"); });
  const std::string prefix = "cannot write server unit " + server + ": ";
  EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
  EXPECT_TRUE(message == prefix + std::strerror(ENOSPC) || message == prefix + std::strerror(EFBIG)) << message;

  {
    // The server unit fits, the client unit does not: neither is replaced.
    TFileBatch batch(true);
    batch.Add(server, "new server", "server unit");
    EXPECT_THROW(batch.Add(client, big, "client unit"), EInOutError);
  }
  EXPECT_EQ(ReadBytes(server), "old server");
  EXPECT_EQ(ReadBytes(client), "old client");
  EXPECT_EQ(EntriesIn(disk), 2u) << "no temporary file is left";
}

}  // namespace
}  // namespace quorvan::platform
