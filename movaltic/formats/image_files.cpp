#include "movaltic/formats/image_files.h"
#include "movaltic/formats/ascii_case.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "movaltic/formats/byte_io.h"

namespace movaltic {

std::string FileExtension(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot + 1, 3);
    return AsciiUpper(ext);
}

ImageKind ImageKindOf(const std::string& fileName) {
    std::string ext = FileExtension(fileName);
    if (ext == "TGA") return kImageTGA;
    if (ext == "PCX") return kImagePCX;
    if (ext == "DIB" || ext == "BMP" || ext == "RLE") return kImageBMP;
    if (ext == "GIF") return kImageGIF;
    return kImageNone;
}

int32_t ReadImage(ImageKind kind, const std::vector<uint8_t>& file, imagerec* image, ImageInfo& info) {
    switch (kind) {
    case kImageTGA:
        return ReadTgaImage(file, image, info);
    case kImagePCX:
        return ReadPcxImage(file, image, info);
    case kImageBMP:
        return ReadBmpImage(file, image, info);
    case kImageGIF:
        return ReadGifImage(file, image, info);
    default:
        return kErrExtension;
    }
}

void SeqReadFrame(const std::string& fileName, imagerec& image) {
    ErrCode = kErrNone;
    if (!image.pixels) {
        ErrCode = kErrNoBuffer;
        return;
    }
    ImageInfo info;
    ErrCode = image_detail::ReadImageFile(fileName, &image, info, kErrExtension);
}

namespace {

// A job killed part-way leaves no cut image under a name of the sequence:
// where the old image can be given up whole, the new one is written to a
// file of its own, nameless (O_TMPFILE) where the file system allows, else
// created under ".<name>.movaltic-XXXXXX", and renamed over the old one once
// whole. Elsewhere it is written in place, which keeps the file's other
// links, owner and mode.
constexpr char kTemporaryMark[] = ".movaltic-";
constexpr size_t kTemporaryLetters = 6;
// An earlier version created its temporaries under this longer name first;
// a kill could leave one of those too.
constexpr char kUnlockedEnd[] = ".new";

std::string RandomLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(
        unsigned(std::random_device{}()) ^ unsigned(::getpid()) ^
        unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string s;
    for (size_t i = 0; i < kTemporaryLetters; ++i) s += kLetters[random() % (sizeof kLetters - 1)];
    return s;
}

void Hook(void (*hook)()) {
    if (hook) hook();
}

// some: set once any byte is written.
bool PutAll(int fd, const uint8_t* p, size_t n, bool* some = nullptr) {
    while (n > 0) {
        const ssize_t got = ::write(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (some) *some = true;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    Hook(image_detail::writerHooks.beforeWrite);
    return PutAll(fd, p, n);
}

// Whether the disk took all that was written to fd. Network and FUSE disks
// (sshfs, NFS) take writes into a cache and tell only at close what they
// could not store: closing a copy of fd asks them while fd, and its lock,
// stay. No sync, so a local disk pays nothing. Such disks report a full
// disk as an I/O error: with less room left than the file, it is the full
// disk.
bool DiskTookAll(int fd, size_t size) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    int err = copy < 0 ? errno : 0;
    if (copy >= 0 && ::close(copy) != 0) err = errno;
    if (!err && image_detail::writerHooks.flushError) err = image_detail::writerHooks.flushError();
    if (!err) return true;
    struct statvfs vfs {};
    if (err != ENOSPC && err != EDQUOT && err != EFBIG && ::fstatvfs(fd, &vfs) == 0 && vfs.f_blocks != 0 &&
        uint64_t(vfs.f_bavail) * vfs.f_frsize < size)
        err = ENOSPC;
    errno = err;
    return false;
}

bool CloseKeepingErrno(int fd, bool ok) {
    const int err = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = err;
    return ok;
}

// The free room a disk tells: what the user may still take, root all of it.
uint64_t RoomTold(const struct statvfs& vfs) {
    return uint64_t(::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) * vfs.f_frsize;
}

// Room for size bytes in the open file st describes, taken before its old
// bytes are touched: reserved where the file system can, else checked
// against its free room and the user's file size limit.
bool ReserveRoom(int fd, const struct stat& st, size_t size) {
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    if (size == 0) return true;
    // Only past the blocks the file holds: XFS takes room for the whole
    // range asked even where it is allocated already.
    const off_t from = uint64_t(st.st_blocks) * 512 >= uint64_t(st.st_size) ? st.st_size : 0;
    int rc = 0;
    if (off_t(size) > from) {
        do rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, off_t(size) - from);
        while (rc != 0 && errno == EINTR);
    }
    if (rc == 0) return true;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return false;
    // Some file systems (FUSE, network ones) reserve nothing, or tell no room.
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) != 0 || vfs.f_blocks == 0) return true;
    const uint64_t room = RoomTold(vfs);
    const uint64_t held = uint64_t(st.st_blocks) * 512;
    if (size <= held || size - held <= room) return true;
    errno = ENOSPC;
    return false;
}

// Makes the blocks of fd's first size bytes that it shares with a copy
// (XFS reflinks) its own, as writing over them needs new ones; false when
// the disk has no room for them.
bool OwnBlocks(int fd, off_t size) {
    constexpr uint32_t kLooked = 16;
    uint64_t words[(sizeof(fiemap) + kLooked * sizeof(fiemap_extent)) / 8] = {};
    fiemap* map = reinterpret_cast<fiemap*>(words);
    map->fm_length = uint64_t(size);
    map->fm_extent_count = kLooked;
    if (size <= 0 || ::ioctl(fd, FS_IOC_FIEMAP, map) != 0) return true;
    bool shared = map->fm_mapped_extents == kLooked;  // perhaps more than were looked at
    for (uint32_t i = 0; i < map->fm_mapped_extents; ++i)
        shared |= (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) != 0;
    return !shared || ::fallocate(fd, FALLOC_FL_UNSHARE_RANGE, 0, size) == 0 || (errno != ENOSPC && errno != EDQUOT);
}

// The old bytes of the regular file open as fd, through an opening of its
// own (fd may be write-only); false where the user may not read them.
bool ReadOld(int fd, const struct stat& st, std::vector<uint8_t>& old) {
    const int in = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = true;
    try {
        old.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    for (size_t at = 0; ok && at < old.size();) {
        const ssize_t got = ::pread(in, old.data() + at, old.size() - at, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        ok = got > 0;
        if (ok) at += size_t(got);
    }
    ::close(in);
    return ok;
}

// Writes data from the start of fd and cuts the file to its length; whether
// the disk took it all. touched: whether any of the file's bytes changed.
bool Rewrite(int fd, const std::vector<uint8_t>& data, bool hooked, bool& touched) {
    touched = false;
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    if (hooked) Hook(image_detail::writerHooks.beforeWrite);
    if (!PutAll(fd, data.data(), data.size(), &touched)) return false;
    touched = true;
    return ::ftruncate(fd, off_t(data.size())) == 0 && DiskTookAll(fd, data.size());
}

// The image that the last write left neither its old picture nor its new one.
thread_local std::string cutImage;

enum class Replaced { Done, Failed, InPlace };

int CreateLockedTemporary(const std::string& folder, const std::string& name, std::string& hidden);

// Disks that can give a file the blocks of another (btrfs, bcachefs, ZFS
// and XFS, by clone or exchange) let an image keep all it has, links and
// attributes included, and still never be half old and half new: the new
// picture is written into a file of its own on the same disk, whose own
// reservation says whether there is room, and the image takes that file's
// blocks in one step. cow: a disk that writes every changed block anew, so
// that only this way is safe there (whether or not it can share them).
struct Sharing {
    bool able = false;
    bool cow = false;
};

// Disks found unable to share blocks, so that a job tries them once.
thread_local dev_t unshared = dev_t(-1), noExchange = dev_t(-1);

Sharing SharingOf(int fd, const struct stat& st) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return {};
    const uint32_t type = uint32_t(fs.f_type);
    const bool cow = type == 0x9123683E || type == 0xCA451A4E || type == 0x2FC12FC1;
    if (!cow && type != 0x58465342) return {};
    // A btrfs file marked no-copy-on-write is written over in place.
    int flags = 0;
    if (cow && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL)) return {};
    return {st.st_dev != unshared, cow};
}

// Whether a copy-on-write disk has room for the whole new picture of the
// image fd (now as st) beside its old one, with a margin for its own
// bookkeeping. Writing over an image there needs new blocks for every byte,
// and a refusal part-way leaves it neither old nor new, as its old bytes
// cannot be put back either. The room is asked of the disk itself, which
// alone knows what its quotas, its other writers and its uncommitted blocks
// leave (its free room told may be seconds old): it is reserved past the
// image's end and let go at once. Where the disk reserves nothing, its free
// room told must hold it.
bool RoomToRewrite(int fd, const struct stat& st, size_t size) {
    const off_t need = off_t((uint64_t(size) + 4095) / 4096 * 4096 + size / 32 + (uint64_t(64) << 10));
    int rc = 0;
    do rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, need);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return ::ftruncate(fd, st.st_size) == 0;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return false;
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) == 0 && RoomTold(vfs) >= uint64_t(need)) return true;
    errno = ENOSPC;
    return false;
}

// XFS exchanges two files' contents and lengths as one step.
struct ExchangeRange {
    int32_t file1;
    uint32_t pad;
    uint64_t file1Offset, file2Offset, length, flags;
};
constexpr unsigned long kExchangeRange = _IOW('X', 129, ExchangeRange);
constexpr uint64_t kExchangeToEnd = 1;

// Gives the image fd (now as st) the contents of temp, size bytes long.
// False with errno: EOPNOTSUPP, EXDEV or EINVAL when the disk refused
// before the image was touched; cut when the image was left neither.
bool TakeBlocks(int fd, const struct stat& st, int temp, size_t size, bool& cut) {
    cut = false;
    // The exchange wants both files open for reading and writing; fd may be
    // write-only, as the user may not read the image.
    const int both = st.st_dev == noExchange
                         ? -1
                         : ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC);
    if (both >= 0) {
        ExchangeRange exchange {temp, 0, 0, 0, 0, kExchangeToEnd};
        const int rc = ::ioctl(both, kExchangeRange, &exchange), err = errno;
        ::close(both);
        errno = err;
        if (rc == 0) return true;
        if (err != ENOTTY && err != EOPNOTSUPP && err != EINVAL) return false;
        noExchange = st.st_dev;
    }
    // A clone takes whole blocks and cuts nothing: over a longer image the
    // new picture's last block is taken whole, and the image cut after.
    const bool longer = off_t(size) < st.st_size;
    if (longer) {
        const off_t block = std::max<off_t>(st.st_blksize, 512);
        if (::ftruncate(temp, (off_t(size) + block - 1) / block * block) != 0) return false;
    }
    if (::ioctl(fd, FICLONE, temp) != 0) return false;
    if (longer && ::ftruncate(fd, off_t(size)) != 0) return !(cut = true);
    return true;
}

// The new image through a file of its own whose blocks the image takes.
Replaced WriteBySharing(const std::string& fileName, int fd, const struct stat& st,
                        const std::vector<uint8_t>& data) {
    const size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string hidden;
    const int temp = CreateLockedTemporary(folder, fileName.substr(folder.size()), hidden);
    if (temp < 0) return Replaced::InPlace;
    bool cut = false;
    const bool written = WriteAll(temp, data.data(), data.size());
    if (written) Hook(image_detail::writerHooks.beforeRename);
    const bool ok = written && TakeBlocks(fd, st, temp, data.size(), cut);
    const int err = errno;
    if (!hidden.empty()) ::unlink(hidden.c_str());
    ::close(temp);
    errno = err;
    if (ok) return Replaced::Done;
    if (cut) cutImage = fileName;
    if (written && (err == EOPNOTSUPP || err == EXDEV || err == EINVAL)) {
        if (err != EINVAL) unshared = st.st_dev;
        return Replaced::InPlace;
    }
    return Replaced::Failed;
}

// Writes over the file of that name, or creates it (existed: it was there),
// as the program always has. Opened without waiting, so that a FIFO no
// program reads is refused rather than waited on. Where the disk can share
// blocks, the image takes those of the new picture written beside it.
// Elsewhere a file keeps its old picture whole, on every link, unless the
// room for the new one was there: the new bytes go over the old ones and the
// file is cut to their length only after. Where the disk still fails them
// (an I/O error, a disk that tells only at close), the old bytes are put
// back, where they were no larger than the image or 32 MB; a file the job
// created is removed.
bool WriteInPlace(const std::string& fileName, bool existed, const std::vector<uint8_t>& data) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return CloseKeepingErrno(fd, false);
    if (!S_ISREG(st.st_mode)) return CloseKeepingErrno(fd, WriteAll(fd, data.data(), data.size()));
    const Sharing sharing = existed ? SharingOf(fd, st) : Sharing {};
    // XFS writes over a file's own blocks in place, and tells its free room
    // as it is: with no room for a second copy, the image may still take the
    // new picture that way.
    struct statvfs vfs {};
    if (sharing.able && (sharing.cow || ::fstatvfs(fd, &vfs) != 0 ||
                         RoomTold(vfs) > data.size())) {
        const Replaced r = WriteBySharing(fileName, fd, st, data);
        const bool noRoom = errno == ENOSPC || errno == EDQUOT;
        if (r == Replaced::Done || (r == Replaced::Failed && (sharing.cow || !noRoom || !cutImage.empty())))
            return CloseKeepingErrno(fd, r == Replaced::Done);
        // A new picture the disk or a quota gave no file of its own has no
        // room over the old one either, where every block is written anew.
        if (sharing.cow && noRoom) return CloseKeepingErrno(fd, false);
    }
    if (sharing.cow && !RoomToRewrite(fd, st, data.size())) return CloseKeepingErrno(fd, false);
    constexpr size_t kKeptAtMost = size_t(32) << 20;
    // Kept from image to image: a new buffer for each costs more in page
    // faults than reading the old bytes into it; a huge one is let go.
    thread_local std::vector<uint8_t> old;
    const bool kept = existed && uint64_t(st.st_size) <= std::max(data.size(), kKeptAtMost) && ReadOld(fd, st, old);
    bool touched = false;
    const bool ok = (!sharing.able || OwnBlocks(fd, std::min<off_t>(off_t(data.size()), st.st_size))) &&
                    ReserveRoom(fd, st, data.size()) && Rewrite(fd, data, true, touched);
    if (!ok) {
        const int err = errno;
        if (!existed) ::unlink(fileName.c_str());
        bool again = false;
        if (touched && existed && !(kept && Rewrite(fd, old, false, again))) cutImage = fileName;
        errno = err;
    }
    if (old.capacity() > kKeptAtMost) std::vector<uint8_t>().swap(old);
    return CloseKeepingErrno(fd, ok);
}

// Whether a new file renamed over the old one keeps all the old one had:
// no other link, the user's own, and no extended attributes such as an ACL
// (a security label every file has aside).
bool ReplaceableWhole(const std::string& fileName, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return false;
    const ssize_t size = ::llistxattr(fileName.c_str(), nullptr, 0);
    if (size <= 0) return true;
    std::string names(size_t(size), '\0');
    const ssize_t got = ::llistxattr(fileName.c_str(), names.data(), names.size());
    if (got < 0) return false;
    for (size_t at = 0; at < size_t(got);) {
        const std::string one(names.c_str() + at);
        if (one != "security.selinux") return false;
        at += one.size() + 1;
    }
    return true;
}

// A new file for fileName, locked before it has any name: nameless where
// the file system allows, else created under its hidden name and locked;
// while its job holds it, no clean-up takes it. -1 when the folder takes no
// new file.
int CreateLockedTemporary(const std::string& folder, const std::string& name, std::string& hidden) {
    hidden.clear();
    int fd = image_detail::writerHooks.noUnnamedFiles
                 ? -1
                 : ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 || (!image_detail::writerHooks.noUnnamedFiles && errno != EOPNOTSUPP && errno != EISDIR &&
                    errno != EINVAL)) {
        if (fd >= 0) {
            Hook(image_detail::writerHooks.beforeLock);
            ::flock(fd, LOCK_EX);
        }
        return fd;
    }
    // Created exclusively under its hidden name: no rename with flags, which
    // FUSE file systems refuse, is needed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + "." + name + kTemporaryMark + RandomLetters();
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        Hook(image_detail::writerHooks.beforeLock);
        ::flock(fd, LOCK_EX);
        // Another job's clean-up may have removed it before the lock: the
        // name is then no longer this file's, and another is taken.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            hidden = temp;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the whole nameless file a hidden name beside the image.
bool NameTemporary(int fd, const std::string& folder, const std::string& name, std::string& hidden) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        hidden = folder + "." + name + kTemporaryMark + RandomLetters();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, hidden.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) break;
    }
    hidden.clear();
    return false;
}

// The new image through a file of its own renamed over the old one (st,
// when exists). InPlace when the new file could not be made like the old.
Replaced WriteThroughTemporary(const std::string& fileName, bool exists, const struct stat& st,
                               const std::vector<uint8_t>& data) {
    const size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    const std::string name = fileName.substr(folder.size());
    std::string hidden;
    const int fd = CreateLockedTemporary(folder, name, hidden);
    // A folder that takes no new file may still let its files be rewritten.
    if (fd < 0) return Replaced::InPlace;
    auto giveUp = [&](Replaced result) {
        const int err = errno;
        if (!hidden.empty()) ::unlink(hidden.c_str());
        ::close(fd);
        errno = err;
        return result;
    };
    if (exists) {
        struct stat now {};
        if (::fstat(fd, &now) != 0) return giveUp(Replaced::Failed);
        // The old file's group, where the user may give it; else in place.
        if (now.st_gid != st.st_gid && ::fchown(fd, uid_t(-1), st.st_gid) != 0) return giveUp(Replaced::InPlace);
        if (::fchmod(fd, st.st_mode & 07777) != 0) return giveUp(Replaced::InPlace);
    }
    // What the disk could not take shows before the image has its name.
    if (!WriteAll(fd, data.data(), data.size()) || !DiskTookAll(fd, data.size())) return giveUp(Replaced::Failed);
    if (hidden.empty() && !NameTemporary(fd, folder, name, hidden)) return giveUp(Replaced::Failed);
    Hook(image_detail::writerHooks.beforeRename);
    if (::rename(hidden.c_str(), fileName.c_str()) != 0)
        return giveUp(errno == EXDEV || errno == EBUSY || errno == EPERM ? Replaced::InPlace : Replaced::Failed);
    // Held until after the rename: while the hidden name exists, its job holds it.
    return CloseKeepingErrno(fd, true) ? Replaced::Done : Replaced::Failed;
}

bool WriteImageFile(const std::string& fileName, const std::vector<uint8_t>& data) {
    struct stat st {};
    const bool exists = ::lstat(fileName.c_str(), &st) == 0;
    // A device, a FIFO, a link or a folder is written to in place, as ever.
    if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(fileName, true, data);
    // An image the user may not write stays as it is.
    if (exists && ::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if (!exists || ReplaceableWhole(fileName, st)) {
        const Replaced r = WriteThroughTemporary(fileName, exists, st, data);
        if (r != Replaced::InPlace) return r == Replaced::Done;
    }
    return WriteInPlace(fileName, exists, data);
}

}  // namespace

namespace image_detail {
WriterHooks writerHooks;
}  // namespace image_detail

std::string SeqTemporaryImage(const std::string& name) {
    const size_t mark = sizeof kTemporaryMark - 1, unlocked = sizeof kUnlockedEnd - 1;
    size_t end = name.size();
    if (end > unlocked && name.compare(end - unlocked, unlocked, kUnlockedEnd) == 0) end -= unlocked;
    if (end < 2 + mark + kTemporaryLetters || name[0] != '.') return {};
    const size_t at = end - kTemporaryLetters - mark;
    if (name.compare(at, mark, kTemporaryMark) != 0) return {};
    return name.substr(1, at - 1);
}

void SeqRemoveTemporary(const std::string& path) {
    // Only the user's own plain file, looked at before it is opened so that
    // nothing else is opened, nor waited on.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A job holds its temporary for as long as it has this name; one no job
    // holds was left by a killed one.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == named.st_dev && st.st_ino == named.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && st.st_dev == named.st_dev &&
        st.st_ino == named.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

const std::string& SeqCutImage() { return cutImage; }

void SeqWriteFrame(const std::string& fileName, const imagerec& image, bool compress) {
    ErrCode = kErrNone;
    cutImage.clear();
    std::string ext = FileExtension(fileName);
    // Refused before anything is created, so no empty file is left behind.
    if ((ext != "TGA" && ext != "PCX" && ext != "BMP" && ext != "DIB") || !image.pixels || image.width <= 0 ||
        image.height <= 0 || image.bytesPerPixel < 1 || image.bytesPerPixel > 3 || image.size < image.frameBytes()) {
        ErrCode = kErrMemory;
        return;
    }
    std::vector<uint8_t> data;
    try {
        if (ext == "TGA")
            data = WriteTgaImage(image, compress);
        else if (ext == "PCX")
            data = WritePcxImage(image);
        else
            data = WriteBmpImage(image);
    } catch (const std::bad_alloc&) {
        ErrCode = kErrMemory;
        return;
    }
    if (!WriteImageFile(fileName, data))
        ErrCode = errno == EFBIG ? kErrFileLimit : errno == ENOSPC || errno == EDQUOT ? kErrWrite : kErrCreate;
}

namespace image_detail {

int32_t ReadImageFile(const std::string& fileName, imagerec* image, ImageInfo& info, int32_t noReaderCode) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(fileName, file)) return kErrCreate;
    ImageKind kind = ImageKindOf(fileName);
    if (kind == kImageNone) return noReaderCode;
    return ReadImage(kind, file, image, info);
}

namespace {

std::vector<uint8_t> ExpandTo24(const imagerec& image) {
    const int64_t pixels = int64_t(image.width) * image.height;
    std::vector<uint8_t> out(size_t(pixels * 3));
    const bool is565 = image.bitsPerPixel == 16;
    for (int64_t i = 0; i < pixels; ++i) {
        uint16_t v = GetLE16(image.pixels + 2 * i);
        uint8_t* o = out.data() + 3 * i;
        o[0] = uint8_t((v & 31) << 3);
        if (is565) {
            o[1] = uint8_t(((v >> 5) & 63) << 2);
            o[2] = uint8_t(((v >> 11) & 31) << 3);
        } else {
            o[1] = uint8_t(((v >> 5) & 31) << 3);
            o[2] = uint8_t(((v >> 10) & 31) << 3);
        }
    }
    return out;
}

std::vector<const uint8_t*> RowsInOrder(const imagerec& image, const uint8_t* pixels, int32_t bpp,
                                        bool bottomFirst) {
    const int64_t rowBytes = int64_t(image.width) * bpp;
    std::vector<const uint8_t*> rows(size_t(image.height));
    const bool reverse = bottomFirst == (image.topDown != 0);
    for (int32_t r = 0; r < image.height; ++r) {
        int32_t memRow = reverse ? image.height - 1 - r : r;
        rows[size_t(r)] = pixels + memRow * rowBytes;
    }
    return rows;
}

}  // namespace

RowsToWrite::RowsToWrite(const imagerec& image, bool bottomFirst) : bpp(image.bytesPerPixel) {
    const uint8_t* pixels = image.pixels;
    if (bpp == 2) {
        expanded_ = ExpandTo24(image);
        pixels = expanded_.data();
        bpp = 3;
    }
    rows = RowsInOrder(image, pixels, bpp, bottomFirst);
}

}  // namespace image_detail

}  // namespace movaltic
