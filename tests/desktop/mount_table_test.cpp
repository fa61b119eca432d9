/*
 * Checks how mount points are read from text laid out like the kernel's mount table.
 * mountPointsOf() turns the bytes of a table into a list of paths, and readMountPoints() does the
 * same for a file, by default the running system's own table.
 */
#include "mount_table.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    TEST(MountTableTest, listsEveryMountPointWithItsEscapesDecoded)
    {
        // The escapes are octal: 040 is 32, a space; 011 is 9, a TAB; 134 is 92, a backslash. The
        // blank line must add no entry, and the last line counts though it has no line end.
        const QByteArray table = "sysfs /sys sysfs rw,nosuid 0 0\n"
                                 "/dev/sr0 /media/anna/ПЕСНИ\\040ДИСК iso9660 ro,nosuid 0 0\n"
                                 "\n"
                                 "/dev/loop0 /mnt/tab\\011and\\134slash udf ro 0 0\n"
                                 "/dev/sdb1 /run/media/anna/USB vfat rw 0 0";
        EXPECT_EQ(mountPointsOf(table),
            QStringList({ "/sys", "/media/anna/ПЕСНИ ДИСК", "/mnt/tab\tand\\slash",
                "/run/media/anna/USB" }));
    }

    // A disc's label becomes its mount point's name, and the kernel escapes only a space, a
    // TAB, a line end and a backslash in it.
    TEST(MountTableTest, otherControlBytesStayPartOfTheMountPoint)
    {
        // Fields part at a space or a TAB, as the second line shows, but a CR, VT or FF inside a
        // name must not split it.
        EXPECT_EQ(mountPointsOf("/dev/sr0 /media/a/DISC\rONE\vTWO\fTHREE iso9660 ro 0 0\n"
                                "/dev/sr1\t/media/a/B\tudf ro 0 0\n"),
            QStringList({ "/media/a/DISC\rONE\vTWO\fTHREE", "/media/a/B" }));
    }

    TEST(MountTableTest, leavesAnIncompleteEscapeAsWritten)
    {
        // Two octal digits are one short of an escape, so the backslash stays.
        EXPECT_EQ(
            mountPointsOf("/dev/sr0 /mnt/a\\04 iso9660 ro 0 0\n"), QStringList({ "/mnt/a\\04" }));
    }

    TEST(MountTableTest, unreadableTableListsNothing)
    {
        EXPECT_TRUE(readMountPoints("/no/such/mounts").isEmpty());
    }

    TEST(MountTableTest, readsTheKernelsTableThoughItReportsNoSize)
    {
        EXPECT_TRUE(readMountPoints().contains("/"));
    }

} // namespace
} // namespace vereskon
