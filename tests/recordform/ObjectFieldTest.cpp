// Object fields: packages, the private copy for the record, foreign bytes, and opening
// an object with the desktop's application.
#include "FormFixture.h"

#include "core/FieldKinds.h"
#include "recordform/editors/FieldSetup.h"
#include "recordform/editors/ObjectField.h"
#include "platform/win/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace formtest;
using namespace modMain;
using recordform::ObjectField;

namespace {

using ObjectFields = FormTest;

// Takes an object field through its life: a file is embedded, saved to a temporary file, loaded
// back, opened as a copy and watched for edits. Some tests go through a form with one field of
// kindOle, others use a bare ObjectField or its static functions. Pack joins type, name and
// content into one byte array, and Unpack is the check that such an array is whole. The opener is
// shared by all fields, so tests that replace it put an empty one back. This helper returns an
// empty array when the file can't be opened, so a failed read looks like an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ObjectFields, EmbeddedFileGoesToAPrivateTempFileAndBack) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length keeps the zero byte in the middle, where a plain C string would end. It
    // counts 9 + 9 + 1 + 6 = 25 characters and the literal's own closing zero.
    f.write(QByteArray("line one\nline two\n\0binary", 26));
    // Closing writes out the buffered bytes, so the file is complete before CreateEmbed gets its
    // path.
    f.close();

    const qint32 o = addField({kindOle, 1, 0, QRect(0, 0, 3000, 1500)});
    // An unchanged (here: empty) object gives no file.
    QString path;
    EXPECT_FALSE(form.SaveOleToTempFile(path, 0));
    EXPECT_TRUE(path.isEmpty());

    auto* field = control(o)->as<ObjectField>();
    field->CreateEmbed(source);
    ASSERT_TRUE(form.SaveOleToTempFile(path, 0));
    const QFileInfo info(path);
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("~qz")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
    // The mask picks out the group and other bits; zero means that only the owner can read or
    // write the file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    const QByteArray stored = readAll(path);
    // The test removes the file itself, and only after its bytes are in `stored`.
    win::removeOwnTempFile(path);

    // The stored bytes load back as the same object with the same content.
    recordform::FieldSetupInput in;
    in.value.bHasBytes = true;
    in.value.bytes = stored;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, in));
    QString type, name;
    QByteArray content;
    ASSERT_TRUE(ObjectField::Unpack(field->Bytes(), &type, &name, &content));
    EXPECT_EQ(content, readAll(source));
    EXPECT_EQ(name, QStringLiteral("notes.txt"));
    EXPECT_EQ(type, QStringLiteral("TXT"));
    EXPECT_FALSE(field->DataChanged());
    EXPECT_FALSE(form.SaveOleToTempFile(path, 0)) << "unchanged after loading";
    EXPECT_EQ(control("cmdImportOLE", 0)->get(QStringLiteral("Enabled")).toBool(), false);
}

TEST_F(ObjectFields, ForeignBytesAreKeptByteForByte) {
    const qint32 o = addField({kindOle, 1, 0, QRect(0, 0, 3000, 1500)});
    const QByteArray foreign = QByteArrayLiteral("\x01\xd0\xcf\x11\xe0 some other object format\xff");
    recordform::FieldSetupInput in;
    in.value.bHasBytes = true;
    in.value.bytes = foreign;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, in));
    auto* field = control(o)->as<ObjectField>();
    EXPECT_TRUE(field->HasObject());
    EXPECT_FALSE(field->IsSupported());
    EXPECT_FALSE(field->OpenCopy());
    // Loading leaves a field unchanged, and an unchanged field gives no file, so the flag is set
    // by hand to force the save.
    field->setDataChanged(true);
    QString path;
    ASSERT_TRUE(form.SaveOleToTempFile(path, 0));
    EXPECT_EQ(readAll(path), foreign);
    win::removeOwnTempFile(path);
    // A truncated package is foreign too.
    const QByteArray package = ObjectField::Pack(QStringLiteral("T"), QStringLiteral("a"), "12345");
    EXPECT_FALSE(ObjectField::Unpack(package.chopped(1), nullptr, nullptr, nullptr));
}

TEST_F(ObjectFields, ClassAloneMakesNothingAndTemplateFileEmbeds) {
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("letter.odt"));
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("template");
    f.close();
    const qint32 o = addField({kindOle, 1, 0, QRect(0, 0, 3000, 1500)});
    recordform::FieldSetupInput in;
    // A class name without a template file: setup still succeeds, but the field stays without an
    // object.
    in.format = {true, QStringLiteral("Word.Document"), QString(), 0};
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, in));
    auto* field = control(o)->as<ObjectField>();
    EXPECT_FALSE(field->HasObject());
    // The template's path travels in the input mask; with it, the same setup embeds the file.
    in.format.strInputMask = templ;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, in));
    EXPECT_TRUE(field->HasObject());
    // The type is the class from the format, not one taken from the .odt extension.
    EXPECT_EQ(field->TypeName(), QStringLiteral("Word.Document"));
}

TEST_F(ObjectFields, OpenedCopyIsWatchedAndRemovedWithTheField) {
    QString opened;
    // This opener only notes the path and reports success, so no real application starts.
    ObjectField::setOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    // Declared outside the block, so the path can still be checked once the field is destroyed.
    QString copy;
    {
        ObjectField field;
        // The packed name tries to climb out of the folder. Only its last part, report.txt, may
        // appear in the copy's name, and the copy must lie directly in the temp folder.
        field.LoadBytes(ObjectField::Pack(QStringLiteral("TXT"), QStringLiteral("../../etc/report.txt"), "v1"));
        QSignalSpy changes(&field, &ObjectField::change);
        ASSERT_TRUE(field.OpenCopy());
        copy = opened;
        const QFileInfo info(copy);
        EXPECT_EQ(info.absolutePath(), QFileInfo(win::tempFolder()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("~qz")));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral("-report.txt")));
        EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
        EXPECT_EQ(readAll(copy), QByteArray("v1"));

        // The application saves its edit: the field reads it back and counts as changed.
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("v2 edited");
        f.close();
        // Waiting this way keeps the event loop running, which the field needs to notice the save;
        // it ends at the first change signal or after 3 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, 3000));
        QByteArray content;
        ASSERT_TRUE(ObjectField::Unpack(field.Bytes(), nullptr, nullptr, &content));
        EXPECT_EQ(content, QByteArray("v2 edited"));
        EXPECT_TRUE(field.DataChanged());

        // The next record's object is not overwritten by later saves of this copy.
        const QByteArray next = ObjectField::Pack(QStringLiteral("TXT"), QStringLiteral("other.txt"), "other");
        field.LoadBytes(next);
        // `f` still names the first copy, though the field now holds other.txt.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("v3");
        f.close();
        // No signal can be awaited for something that must not happen, so events run for a fixed
        // time before the bytes are compared.
        QTest::qWait(300);
        EXPECT_EQ(field.Bytes(), next);
    }
    EXPECT_FALSE(QFile::exists(copy));
    ObjectField::setOpener({});
}

TEST(ObjectFieldSafety, ProgramsScriptsAndDesktopEntriesAreRefused) {
    struct Case {
        const char* name;
        QByteArray content;
        bool refused;
    };
    // Either the name or the content is enough for a refusal: run.sh holds a harmless line, while
    // notes.txt is refused with a script's first line and accepted with plain text. The ELF
    // literal is split because the E would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"run.sh", "echo hi", true},
        {"tool.desktop", "[Desktop Entry]\nExec=x", true},
        {"setup.exe", "data", true},
        {"notes.txt", "#!/bin/sh\nrm -rf ~", true},
        {"picture.png",
         QByteArray("\x7f"
                    "ELF\x02\x01",
                    6),
         true},
        {"entry", "  [Desktop Entry]\nExec=x", true},
        {"notes.txt", "plain text", false},
        {"sheet.ods", "PK\x03\x04", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectField::IsRefusedContent(QString::fromLatin1(c.name), c.content), c.refused) << c.name;

    ObjectField field;
    bool called = false;
    // The assignment also serves as the return value, so the opener would report success if it
    // were ever reached.
    ObjectField::setOpener([&](const QString&) { return called = true; });
    field.LoadBytes(ObjectField::Pack(QStringLiteral("SH"), QStringLiteral("evil.sh"), "rm -rf ~"));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(field.OpenCopy());
    EXPECT_FALSE(called);
    EXPECT_TRUE(field.openCopies().isEmpty());
    ObjectField::setOpener({});
}

} // namespace
