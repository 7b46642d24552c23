/*
 * Checks that objects can be created, read, written and called purely by name, with VB's
 * conversions and error numbers. The tools come from a plug-in library or from a class registered
 * in the test itself, and every access goes through the com functions, not through the C++ types.
 * Failures are compared as text made by errorOf(). Each test creates its own objects, but class
 * registrations and the plug-in folder are shared, so a test that changes them restores them.
 */
#include "platform/com/Objects.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The error a call throws, as "number: description"; "" when it throws none.
template <typename F> QString errorOf(F&& f) {
    // Only vb::Error is caught; another exception type would escape and fail the test. The checks
    // therefore also show that foreign exceptions are converted before they reach the caller.
    try {
        f();
    } catch (const vb::Error& e) {
        return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
    }
    return QString();
}

// The two Next overloads differ only in their number of arguments, so the call by name has to
// choose by count.
class Counter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Value MEMBER m_value)
public:
    Q_INVOKABLE int Next() { return ++m_value; }
    Q_INVOKABLE int Next(int step) { return m_value += step; }
    Q_INVOKABLE QString Name() const { return QStringLiteral("base"); }

private:
    int m_value = 0;
};

// Name is not virtual, so the meta-object lists both versions and the lookup by name has to prefer
// the derived one.
class NamedCounter : public Counter {
    Q_OBJECT
public:
    Q_INVOKABLE QString Name() const { return QStringLiteral("derived"); }
};

} // namespace

TEST(Objects, PluginToolIsCreatedAndDrivenByName) {
    auto tool = com::CreateObject(QStringLiteral("TEST.tool"));
    ASSERT_TRUE(tool);
    com::SetProperty(tool.get(), QStringLiteral("ConnectString"), QStringLiteral("File Name=x.udl"));
    com::SetProperty(tool.get(), QStringLiteral("userid"), QStringLiteral("42")); // case and type as VB allows
    // Null is allowed here because Tag is a QVariant; Describe shows it as empty text, hence the
    // trailing "|" below.
    com::SetProperty(tool.get(), QStringLiteral("Tag"), vb::Null());
    // Must precede Run, which sets IsRunning only when Cmd is "LOAD".
    com::SetProperty(tool.get(), QStringLiteral("Cmd"), QStringLiteral("LOAD"));
    EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("Describe")).toString(),
              QStringLiteral("File Name=x.udl|42|"));
    EXPECT_FALSE(com::GetProperty(tool.get(), QStringLiteral("IsRunning")).toBool());
    // Run returns void, which arrives as Empty.
    EXPECT_TRUE(vb::IsEmpty(com::CallMethod(tool.get(), QStringLiteral("Run"))));
    EXPECT_TRUE(com::GetProperty(tool.get(), QStringLiteral("IsRunning")).toBool());
    EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("add"), {2, QStringLiteral("3")}).toInt(), 5);
    // 2.5 becomes 2 and 0.5 becomes 0, giving 2; rounding halves up would give 3 + 1 = 4.
    EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("Add"), {2.5, 0.5}).toInt(), 2); // halves to even, as CLng
    EXPECT_TRUE(vb::IsNull(com::CallMethod(tool.get(), QStringLiteral("Echo"), {vb::Null()})));

    // The library's second class, by an identifier with blanks around it as a link may give it.
    auto icons = com::CreateObject(QStringLiteral(" Test.IconTool "));
    ASSERT_TRUE(icons);
    // Of the library's two classes only the icon tool declares DisplayName.
    EXPECT_GE(icons->metaObject()->indexOfProperty("DisplayName"), 0) << "the icon tool, not the first class";
}

TEST(Objects, BindingFailuresAreReportedNotCreated) {
    auto tool = com::CreateObject(QStringLiteral("test.Tool"));
    QObject* t = tool.get();
    const struct {
        // Kept as a callable so that the error arises inside errorOf() and not while the table is
        // built.
        std::function<void()> call;
        QString error;
    } cases[] = {
        {[&] { com::SetProperty(t, QStringLiteral("NoSuchSetting"), 1); },
         QStringLiteral("438: Object doesn't support this property or method")},
        {[&] { com::GetProperty(t, QStringLiteral("NoSuchSetting")); },
         QStringLiteral("438: Object doesn't support this property or method")},
        {[&] { com::SetProperty(t, QStringLiteral("IsRunning"), true); },
         QStringLiteral("438: Object doesn't support this property or method")},
        {[&] { com::CallMethod(t, QStringLiteral("Launch")); },
         QStringLiteral("438: Object doesn't support this property or method")},
        {[&] { com::CallMethod(t, QStringLiteral("Add"), {1}); },
         QStringLiteral("450: Wrong number of arguments or invalid property assignment")},
        {[&] {
             com::CallMethod(t, QStringLiteral("Add"), {1, QStringLiteral("x")});
         },
         QStringLiteral("13: Type mismatch")},
        {[&] { com::SetProperty(t, QStringLiteral("UserId"), vb::Null()); }, QStringLiteral("94: Invalid use of Null")},
        {[&] { com::SetProperty(t, QStringLiteral("UserId"), 3e9); }, QStringLiteral("6: Overflow")},
        {[&] {
             // 5000000000 is above 2147483647, the largest int, so it must be refused rather than
             // cut down to its low bits.
             com::CallMethod(t, QStringLiteral("Add"), {qlonglong(5000000000), 1});
         },
         QStringLiteral("6: Overflow")},
        {[&] { com::SetProperty(nullptr, QStringLiteral("UserId"), 1); },
         QStringLiteral("91: Object variable or With block variable not set")},
        {[&] { com::CreateObject(QStringLiteral("no.Such")); },
         QStringLiteral("429: ActiveX component can't create object")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error);
    // QObject::setProperty would quietly add a dynamic property for an unknown name; an empty list
    // shows that the refused writes left none behind.
    EXPECT_TRUE(t->dynamicPropertyNames().isEmpty());
}

TEST(Objects, ErrorsRaisedInsideReachTheCaller) {
    auto tool = com::CreateObject(QStringLiteral("test.Tool"));
    EXPECT_EQ(errorOf([&] { com::CallMethod(tool.get(), QStringLiteral("Fail")); }),
              QStringLiteral("31001: The tool could not start."));
    EXPECT_EQ(errorOf([&] { com::SetProperty(tool.get(), QStringLiteral("Cmd"), QStringLiteral("JUMP")); }),
              QStringLiteral("380: Invalid property value"));
    // Crash throws a std::runtime_error, which comes out as error 440 with its what() text.
    EXPECT_EQ(errorOf([&] { com::CallMethod(tool.get(), QStringLiteral("Crash")); }),
              QStringLiteral("440: Automation error: bad state"));
    EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("Add"), {1, 1}).toInt(), 2); // still usable
}

TEST(Objects, InProcessClassesAndOverloads) {
    // Registered in one case and created in another below, so the lookup must ignore case here
    // too.
    com::registerClass(QStringLiteral("qz.Counter"), [] { return std::make_unique<NamedCounter>(); });
    auto c = com::CreateObject(QStringLiteral("QZ.COUNTER"));
    EXPECT_EQ(com::CallMethod(c.get(), QStringLiteral("Next")).toInt(), 1);
    // The counter stands at 1 after the first call, so a step of 10 gives 11.
    EXPECT_EQ(com::CallMethod(c.get(), QStringLiteral("Next"), {10}).toInt(), 11);
    EXPECT_EQ(com::GetProperty(c.get(), QStringLiteral("Value")).toInt(), 11);
    EXPECT_EQ(com::CallMethod(c.get(), QStringLiteral("Name")).toString(), QStringLiteral("derived"));
    com::SetProperty(c.get(), QStringLiteral("Value"), QVariant()); // Empty gives the default
    EXPECT_EQ(com::GetProperty(c.get(), QStringLiteral("Value")).toInt(), 0);
    // Registration outlives the test body, so it is taken back here; the next line checks that the
    // name is then unknown.
    com::unregisterClass(QStringLiteral("qz.Counter"));
    EXPECT_FALSE(errorOf([] { com::CreateObject(QStringLiteral("qz.Counter")); }).isEmpty());
}

TEST(Objects, PluginsComeOnlyFromTheProgramsPluginFolder) {
    const QString folder = com::pluginFolder();
    // Makes sure the folder is the one with the real plug-in, else the refusal below would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/qz_test_tool.so")));
    // A library elsewhere is never loaded, not even through a link placed in the folder.
    const QString link = folder + QStringLiteral("/qz_link_to_outside.so");
    // QFile::link fails if the name exists, so a link left by an interrupted run has to go first.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(QStringLiteral(QZ_OUTSIDE_PLUGIN), link));
    // The outside factory returns an object whatever name it is given, so an empty error here
    // would mean that it had been loaded.
    const QString error = errorOf([] { com::CreateObject(QStringLiteral("test.Outside")); });
    // Removed before the check, so the link is gone whatever the outcome.
    QFile::remove(link);
    EXPECT_EQ(error, QStringLiteral("429: ActiveX component can't create object"));
}

#include "ObjectsTest.moc"
