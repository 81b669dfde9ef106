// TextStream and BinaryStream on temporary files: encodings, byte-order marks, append, line
// ends, safe replacement (a save killed mid-write included), little-endian integers and failures
// that name the path.
#include "toolkit/BinaryStream.h"
#include "toolkit/MadeFile.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/TextStream.h"

#include "common/KilledChild.h"
#include "common/NoUnnamedFiles.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using toolkit::BinaryStream;
using toolkit::FolderItem;
using toolkit::TextStream;
using Encoding = toolkit::TextStream::Encoding;
using Bom = toolkit::TextStream::Bom;

namespace {

// Exercises the text and binary streams against real files, mostly by writing through one side and
// checking the raw bytes on the other, so that a matching mistake in reader and writer cannot
// hide. Every test gets its own temporary folder from this fixture and names its files through
// file(), while writeBytes and bytesOf go around the streams under test. The tests of killed saves
// run the save in a child process and then look at the folder and at the record of MadeFile from
// the parent.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    FolderItem file(const QString &name) const { return FolderItem(m_dir.path()).child(name); }
    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here therefore ends only this helper, and the test goes on. The file is closed when f goes
    // out of scope, so the bytes are on hand for the next reader.
    static void writeBytes(const FolderItem &item, const QByteArray &bytes)
    {
        QFile f(item.nativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray bytesOf(const FolderItem &item) { return qbtest::readFile(item.nativePath()); }

    QTemporaryDir m_dir;
};

// Text with a character outside the BMP (a surrogate pair in UTF-16), accents and a CR.
const QString kSample = QString::fromUtf8("Script \u00ab\u00e9t\u00e9\u00bb \U0001F600\rline 2");

using qbtest::withoutUnnamedFiles;

} // namespace

TEST_F(StreamTest, Utf16LittleEndianRoundTrip)
{
    struct Case {
        const char *name;
        bool bom;
    };
    for (const Case c : {Case{"without mark", false}, Case{"with mark", true}}) {
        SCOPED_TRACE(c.name);
        const FolderItem target = file(QStringLiteral("utf16-%1.txt").arg(c.bom));
        TextStream::writeFile(target, kSample, Encoding::UTF16LE, c.bom);

        QByteArray expected = c.bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
        // size() counts UTF-16 code units, not characters, so the emoji counts as two and takes
        // four bytes. utf16() gives the units in the machine's own byte order, so the expected
        // bytes are little-endian only on a little-endian machine.
        expected += QByteArray(reinterpret_cast<const char *>(kSample.utf16()), kSample.size() * 2);
        EXPECT_EQ(bytesOf(target), expected); // little-endian code units, the exact bytes

        TextStream in = TextStream::openForReading(target, Encoding::UTF16LE);
        EXPECT_EQ(in.readAll(), kSample);
        EXPECT_EQ(in.encoding(), Encoding::UTF16LE);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST_F(StreamTest, ByteOrderMarksOnRead)
{
    const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
    const QByteArray utf16Bom("\xFF\xFE", 2);
    // The length is given because the literal holds zero bytes; without it the array would stop
    // after the h.
    const QByteArray utf16Text("h\0i\0", 4);
    struct Case {
        const char *name;
        QByteArray bytes;
        Encoding given;
        Bom bom;
        QString text;
        Encoding used;
    };
    // A mark that is detected wins over the given encoding, and encoding() then reports what was
    // used. The big-endian row expects the text to be decoded while encoding() stays at UTF8. With
    // Bom::Ignore the mark is decoded like any other character and comes out as U+FEFF. The
    // literal before "b" is split because b is a hex digit and would otherwise become part of the
    // escape.
    const Case cases[] = {
        {"plain UTF-8", "hi", Encoding::UTF8, Bom::Detect, "hi", Encoding::UTF8},
        {"UTF-8 mark is dropped", utf8Bom + "hi", Encoding::UTF8, Bom::Detect, "hi", Encoding::UTF8},
        {"UTF-16 mark overrides UTF-8", utf16Bom + utf16Text, Encoding::UTF8, Bom::Detect, "hi", Encoding::UTF16LE},
        {"UTF-8 mark overrides UTF-16", utf8Bom + "hi", Encoding::UTF16LE, Bom::Detect, "hi", Encoding::UTF8},
        {"UTF-16 without mark", utf16Text, Encoding::UTF16LE, Bom::Detect, "hi", Encoding::UTF16LE},
        {"UTF-16 big-endian mark", QByteArray("\xFE\xFF\0h\0i", 6), Encoding::UTF8, Bom::Detect, "hi", Encoding::UTF8},
        {"ignored mark stays in the text", utf8Bom + "hi", Encoding::UTF8, Bom::Ignore,
         QString(QChar(0xFEFF)) + "hi", Encoding::UTF8},
        {"ignored UTF-16 mark stays", utf16Bom + utf16Text, Encoding::UTF16LE, Bom::Ignore,
         QString(QChar(0xFEFF)) + "hi", Encoding::UTF16LE},
        {"invalid UTF-8 becomes a replacement character", "a\xFF" "b", Encoding::UTF8, Bom::Detect,
         QString::fromUtf8("a\uFFFDb"), Encoding::UTF8},
        {"empty file", "", Encoding::UTF16LE, Bom::Detect, "", Encoding::UTF16LE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem target = file("bom.txt");
        // The same file serves every case. Opening it with WriteOnly truncates it, so nothing of a
        // longer earlier case remains behind a shorter one.
        writeBytes(target, c.bytes);
        TextStream in = TextStream::openForReading(target, c.given, c.bom);
        EXPECT_EQ(in.readAll(), c.text);
        EXPECT_EQ(in.encoding(), c.used);
    }
}

TEST_F(StreamTest, ReadLineSplitsAtEveryKindOfLineEnd)
{
    const FolderItem target = file("lines.txt");
    // The pair \r\n must count as one line end, or an empty line would appear after "one". The two
    // \n after "four" do give an empty line, and "six" is returned although no line end follows
    // it.
    writeBytes(target, "one\r\ntwo\nthree\rfour\n\nsix");
    TextStream in = TextStream::openForReading(target);
    QStringList lines;
    while (!in.atEnd())
        lines.append(in.readLine());
    EXPECT_EQ(lines, QStringList({"one", "two", "three", "four", "", "six"}));
    // Reading on at the end gives empty text and does not throw, so a loop has to ask atEnd() to
    // tell the end from an empty line.
    EXPECT_EQ(in.readLine(), QString());
    EXPECT_EQ(in.readAll(), QString());
}

TEST_F(StreamTest, AppendAddsToTheEndAndCreatesMissingFiles)
{
    const FolderItem target = file("log.txt");
    {
        // This block has no close(): leaving the scope must be enough for appended text to reach
        // the file. The second block covers the explicit close.
        TextStream out = TextStream::append(target);
        out.writeLine("first");
    }
    {
        TextStream out = TextStream::append(target);
        out.write(QString::fromUtf8("second \u00e9"));
        out.close();
    }
    EXPECT_EQ(bytesOf(target), QByteArray("first\nsecond \xC3\xA9"));

    const FolderItem utf16 = file("log16.txt");
    TextStream::writeFile(utf16, "a", Encoding::UTF16LE, true);
    {
        TextStream out = TextStream::append(utf16, Encoding::UTF16LE);
        out.write("b");
    }
    // Two bytes of mark and two for each letter make six. The literal is split after \xFE because
    // the a that follows is a hex digit.
    EXPECT_EQ(bytesOf(utf16), QByteArray("\xFF\xFE" "a\0b\0", 6)); // no second mark
    // No encoding is passed here, so the mark in the file is what leads the reader to UTF-16.
    EXPECT_EQ(TextStream::readFile(utf16), "ab");
}

TEST_F(StreamTest, CreateReplacesTheFileOnlyWhenClosed)
{
    const FolderItem target = file("clip.xml");
    TextStream::writeFile(target, "old");
    {
        TextStream out = TextStream::create(target);
        out.write("new text");
        EXPECT_EQ(bytesOf(target), "old"); // still the old file while writing
        out.close();
    }
    EXPECT_EQ(bytesOf(target), "new text");

    // An exception while writing leaves the previous file whole.
    try {
        // The stream is destroyed by the unwinding without a close(), and that must discard the
        // new text. This is the opposite of append, where the end of the scope keeps what was
        // written.
        TextStream out = TextStream::create(target);
        out.write("half");
        throw std::runtime_error("failure while writing");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(bytesOf(target), "new text");
    EXPECT_EQ(FolderItem(m_dir.path()).children().size(), 1); // no temporary left behind
}

// A save killed (SIGKILL) in the middle of its write, on a file system without unnamed files: the
// old file stays whole, and the save's temporary file beside it is in the program's record, so
// the next sweep (a start, another save) removes it and nothing of the user's.
TEST_F(StreamTest, ASaveKilledMidWriteLeavesTheOldFileAndNothingAfterTheNextSweep)
{
    const FolderItem target = file("notes.xml");
    // The user's file is hidden and begins with the target's name, much as a temporary file might.
    // A sweep that chose files by the look of their names would delete it and fail below.
    const FolderItem users = file(".notes.xml.backup");
    writeBytes(target, "the old text");
    writeBytes(users, "the user's own copy");

    qbtest::KilledChild save([&] {
        // Unnamed files are shut off before the stream is created, so that the save has to use a
        // temporary file with a name. The child's answer tells the parent whether the filter took
        // hold.
        const QByteArray filtered = withoutUnnamedFiles() ? "filtered" : "unfiltered";
        try {
            // Mid-write, never closed: the stream lives until the kill.
            auto *out = new TextStream(TextStream::create(target));
            out->write(QString(600 * 1024, u'x')); // more than one piece: some of it is in the file
            return filtered;
        } catch (...) {
            return QByteArray("failed");
        }
    });
    ASSERT_TRUE(save.started());
    ASSERT_NE(save.answer(), "failed") << "the save could not start";
    if (save.answer() == "unfiltered")
        std::fprintf(stderr, "note: no seccomp filter here; the save ran with unnamed files allowed\n");
    // The save is mid-write: its temporary file is there beside the old one.
    const QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The three names are the target, the user's copy and the save's temporary file. QDir leaves
    // out names with a leading dot unless Hidden is asked for.
    ASSERT_EQ(names.size(), 3) << names.join(u' ').toStdString();
    ASSERT_TRUE(save.kill());

    EXPECT_EQ(bytesOf(target), "the old text");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "a killed save removes nothing";
    // The sweep runs in the parent, so the record has to outlive the process that wrote it. The
    // result counts the files removed.
    EXPECT_EQ(toolkit::MadeFile::sweep(), 1) << "the record lists the save's temporary file";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(),
              ".notes.xml.backup notes.xml");
    EXPECT_EQ(bytesOf(users), "the user's own copy");
    // The sweep must also clear its entry, or later sweeps would keep looking for a file that is
    // gone.
    EXPECT_TRUE(QDir(toolkit::MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The same save where the file system has unnamed files: its temporary file has no name, and the
// record no entry, until the commit, so a kill mid-write leaves nothing at all beside the old file.
TEST_F(StreamTest, ASaveKilledMidWriteWithUnnamedFilesLeavesNothing)
{
    // O_TMPFILE takes a folder and opens a file in it that has no name, so closing the descriptor
    // is all the cleanup needed. Where this fails, a save would need a named file, which the
    // previous test covers.
    const int probe = ::open(QFile::encodeName(m_dir.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "no unnamed files on this file system";
    ::close(probe);
    const FolderItem target = file("notes.xml");
    writeBytes(target, "the old text");
    writeBytes(file(".notes.xml.backup"), "the user's own copy");

    qbtest::KilledChild save([&] {
        try {
            // Mid-write, never closed: the stream lives until the kill.
            auto *out = new TextStream(TextStream::create(target));
            out->write(QString(600 * 1024, u'x')); // more than one piece: some of it is in the file
            return QByteArray("writing");
        } catch (...) {
            return QByteArray("failed");
        }
    });
    ASSERT_EQ(save.answer(), "writing") << "the save could not start";
    const QString record = toolkit::MadeFile::recordFolder();
    // Looked at while the child is still alive and writing: after the kill, an empty folder
    // listing could not show that the file never had a name.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(),
              ".notes.xml.backup notes.xml") << "the file written has no name";
    EXPECT_TRUE(QDir(record).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing recorded before the commit";
    ASSERT_TRUE(save.kill());

    EXPECT_EQ(bytesOf(target), "the old text");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(),
              ".notes.xml.backup notes.xml");
    EXPECT_TRUE(QDir(record).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(toolkit::MadeFile::sweep(), 0);
}

TEST_F(StreamTest, FailuresNameThePath)
{
    const FolderItem missing = file("missing.txt");
    const FolderItem inMissingFolder = file("no-folder").child("x.txt");
    // Runs one operation that must throw an IOException whose message holds the item's path.
    // ADD_FAILURE does not leave the function, so one missing exception does not stop the checks
    // that follow.
    const auto expectIOFailure = [](const FolderItem &item, const std::function<void()> &op) {
        try {
            op();
            ADD_FAILURE() << "no IOException for " << item.nativePath().toStdString();
        } catch (const toolkit::IOException &e) {
            EXPECT_TRUE(e.message().contains(item.nativePath())) << e.message().toStdString();
        }
    };
    expectIOFailure(missing, [&] { (void)TextStream::openForReading(missing); });
    expectIOFailure(inMissingFolder, [&] { TextStream::writeFile(inMissingFolder, "x"); });
    expectIOFailure(inMissingFolder, [&] { (void)TextStream::append(inMissingFolder); });
    expectIOFailure(missing, [&] { (void)BinaryStream::open(missing); });
    // Opening for writing still requires the file to exist; only create() makes one. The next
    // check proves that the failed call left no empty file behind.
    expectIOFailure(missing, [&] { (void)BinaryStream::open(missing, true); });
    EXPECT_FALSE(missing.exists()); // opening for writing did not create it
    expectIOFailure(inMissingFolder, [&] { (void)BinaryStream::create(inMissingFolder); });

    const FolderItem folder = file("a-folder");
    folder.createAsFolder();
    // On Linux a folder can be opened for reading and only the read fails, so the error has to be
    // raised for this case too.
    expectIOFailure(folder, [&] { (void)TextStream::openForReading(folder); });

    const FolderItem readOnly = file("read-only.txt");
    TextStream::writeFile(readOnly, "x");
    TextStream in = TextStream::openForReading(readOnly);
    // The file itself may be written to, whatever its name says; the write is refused because the
    // stream was opened for reading.
    expectIOFailure(readOnly, [&] { in.write("y"); });
}

TEST_F(StreamTest, BinaryIntegersAreLittleEndian)
{
    const FolderItem target = file("data.bin");
    {
        BinaryStream out = BinaryStream::create(target);
        out.writeUInt8(0xAB);
        out.writeInt16(-2);
        out.writeUInt16(0x1234);
        out.writeInt32(-123456789);
        out.writeUInt32(0xDEADBEEF);
        out.writeInt64(Q_INT64_C(-1234567890123456789));
        out.writeUInt64(Q_UINT64_C(0x0102030405060708));
        out.write("tail");
        EXPECT_EQ(out.length(), 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4);
        out.close();
    }
    const QByteArray bytes = bytesOf(target);
    // These five bytes are the first three values: AB, then -2, which is 0xFFFE and stored as FE
    // FF, then 0x1234 stored as 34 12.
    EXPECT_EQ(bytes.left(5), QByteArray("\xAB\xFE\xFF\x34\x12", 5));
    // Offset 9 is 1 + 2 + 2 + 4, just past the signed 32-bit value. The unsigned 64-bit value
    // below starts at 9 + 4 + 8 = 21.
    EXPECT_EQ(bytes.mid(9, 4), QByteArray("\xEF\xBE\xAD\xDE", 4));
    EXPECT_EQ(bytes.mid(21, 8), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));

    BinaryStream in = BinaryStream::open(target);
    EXPECT_EQ(in.readUInt8(), 0xAB);
    EXPECT_EQ(in.readInt16(), -2);
    EXPECT_EQ(in.readUInt16(), 0x1234);
    EXPECT_EQ(in.readInt32(), -123456789);
    EXPECT_EQ(in.readUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(in.readInt64(), Q_INT64_C(-1234567890123456789));
    EXPECT_EQ(in.readUInt64(), Q_UINT64_C(0x0102030405060708));
    // The integers take 29 of the 33 bytes, which leaves the four of "tail". The read of 100 then
    // returns just those four and does not throw, unlike the integer readers.
    EXPECT_EQ(in.position(), 29);
    EXPECT_EQ(in.read(100), "tail");
    EXPECT_TRUE(in.atEnd());
    in.setPosition(1);
    EXPECT_EQ(in.readInt16(), -2);
}

TEST_F(StreamTest, BinaryReadsPastTheEndRaise)
{
    const FolderItem target = file("short.bin");
    writeBytes(target, QByteArray("\x01\x02\x03", 3));
    BinaryStream in = BinaryStream::open(target);
    EXPECT_THROW((void)in.readInt32(), toolkit::IOException);
    // Going back to the start makes the next read independent of where the failed one left the
    // position.
    in.setPosition(0);
    EXPECT_EQ(in.readUInt16(), 0x0201);
    // Only the byte 03 is left, and half a value must raise an error, not be filled up with zeros.
    EXPECT_THROW((void)in.readUInt16(), toolkit::IOException);
    EXPECT_THROW((void)in.read(-1), toolkit::OutOfBoundsException);
    EXPECT_THROW(in.setPosition(-1), toolkit::IOException);
    EXPECT_THROW(in.write("x"), toolkit::IOException); // opened for reading only
    in.close();
    EXPECT_THROW((void)in.position(), toolkit::IOException);
}

TEST_F(StreamTest, BinaryWritableOpenChangesInPlace)
{
    const FolderItem target = file("patch.bin");
    writeBytes(target, QByteArray("\0\0\0\0\0\0", 6));
    {
        BinaryStream io = BinaryStream::open(target, true);
        // Opening must not truncate: only bytes 2 and 3 change, to EF BE, and the zeros on both
        // sides and the length of six stay.
        io.setPosition(2);
        io.writeUInt16(0xBEEF);
    }
    EXPECT_EQ(bytesOf(target), QByteArray("\0\0\xEF\xBE\0\0", 6));
}

// Outside input: a name in a folder may be anything the user's other programs made there.
TEST_F(StreamTest, AWholeReadTakesRegularFilesOfASaneSizeAndNeverWaits)
{
    const FolderItem clip = file("clip.xmss");
    writeBytes(clip, QByteArray(40, 'c'));
    const FolderItem link = file("link.xmss");
    ASSERT_TRUE(QFile::link(clip.nativePath(), link.nativePath()));
    // The limit is inclusive: 40 bytes pass with a limit of 40, while the table below has the same
    // file refused at 39.
    EXPECT_EQ(BinaryStream::readRegularFile(clip, 40), QByteArray(40, 'c'));
    EXPECT_EQ(BinaryStream::readRegularFile(link, 40), QByteArray(40, 'c')) << "a link to a file reads it";
    writeBytes(file("empty"), QByteArray());
    EXPECT_EQ(BinaryStream::readRegularFile(file("empty"), 0), QByteArray());

    // A named pipe with no writer: refused at once (an open for reading would wait for one).
    const FolderItem pipe = file("pipe.xmss");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe.nativePath()).constData(), 0600), 0);
    const FolderItem pipeLink = file("pipe link.xmss");
    ASSERT_TRUE(QFile::link(pipe.nativePath(), pipeLink.nativePath()));
    // A device such as /dev/zero reports a size of 0 but never ends, so comparing the size with
    // the limit would not stop the read. The kind of file has to be checked as well.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file("zero.xmss").nativePath()));
    struct Case {
        const char *name;
        FolderItem item;
        qint64 largest;
        const char *why;
    };
    const Case cases[] = {
        {"named pipe", pipe, 1 << 20, "named pipe"},
        {"link to a named pipe", pipeLink, 1 << 20, "named pipe"},
        {"link to /dev/zero (endless)", file("zero.xmss"), 1 << 20, "device"},
        {"/dev/null", FolderItem(QStringLiteral("/dev/null")), 1 << 20, "device"},
        {"folder", FolderItem(m_dir.path()), 1 << 20, "folder"},
        {"above the limit", clip, 39, "larger than"},
        {"missing", file("missing.xmss"), 1 << 20, "No such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)BinaryStream::readRegularFile(c.item, c.largest);
            ADD_FAILURE() << "read";
        } catch (const toolkit::IOException &error) {
            // For a link, the message must name the path that was asked for, not the one the link
            // leads to.
            EXPECT_TRUE(error.message().contains(c.item.nativePath())) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.why))) << error.message().toStdString();
        }
    }
}
