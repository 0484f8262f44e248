// Start, stop, sizing and identity through the real exports of the built module.

#include "db/CreateDatabase.h"
#include "framework/norma/Application.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/rtl/Exception.h"
#include "platform/win/QtTextForms.h"

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>
#include <cstring>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using LoadW = HWND (*)(HWND, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, const char16_t*, const char16_t*, const char16_t*);
using LoadBstr = HWND (*)(HWND, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR);
using Unload = void (*)();
using ResizeOne = void (*)(qint32);
using ResizeTwo = void (*)(qint32, qint32);
using ResizeText = void (*)(const char16_t*, const char16_t*);
using IdentityBstr = void (*)(BSTR*);
using IdentityWide = const char16_t* (*)(const char16_t**);

// The tests share one loaded module and the framework's process-wide globals. The suite set-up
// makes the databases and loads the module, fn looks up its exports, startW starts it with usual
// values, and TearDown stops it, because a start is refused while an earlier one stands. Globals
// keep their values after a stop, so a test that depends on an initial value has to set it itself.
class Module : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The screen signs in when it is created: "servidor" and the demo
        // database (empty server) are real files in a folder of this run.
        folder = new QTemporaryDir;
        // Comes first because the paths that follow are relative, as is the server name "servidor"
        // that startW passes to the module.
        ASSERT_TRUE(QDir::setCurrent(folder->path()));
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("var")));
        createDatabase(QStringLiteral("servidor"), {{QStringLiteral("ADMIN"), QStringLiteral("secreto")}});
        // Both users have an empty password here, so starts that pass null for server and password
        // can still sign in.
        createDatabase(QStringLiteral("var/demo.sqlite"), {{QStringLiteral("ADMIN"), QString()}, {QStringLiteral("CLERK"), QString()}});
        qputenv("ZELVAR_DEMO_DB", QDir(folder->path()).filePath(QStringLiteral("var/demo.sqlite")).toLocal8Bit());
        library = new QLibrary(QStringLiteral(CNMDMOVS_PATH));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
    }

    // F has to match the real signature of the export, since the cast checks nothing. A missing
    // name is recorded as a failure and gives a null pointer, which the caller must not call.
    template <class F>
    F fn(const char* name)
    {
        auto f = reinterpret_cast<F>(library->resolve(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // Runs after failed tests too. Tests that have already stopped the module are not disturbed,
    // because a second stop does nothing.
    void TearDown() override { fn<Unload>("ZOpUnLoadDll")(); }

    HWND startW(const QString& user, const QString& params = QString(), const QString& version = QString())
    {
        // The pointer is valid only as long as its string. The strings are startW's own
        // parameters, which outlive the call. An omitted text arrives as a pointer to an empty
        // text, not as a null pointer; tests of null call the export directly.
        auto w = [](const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); };
        return fn<LoadW>("ZOpLoadDllW")(HWND(4242), u"DCOM", u"ZELVAR", u"servidor", w(user), u"secreto",
                                       u"3", w(params), w(version));
    }

    // The module's object of that name among the application's components:
    // the module shows the host nothing but its exports.
    static QObject* moduleObject(const char* name)
    {
        // Gives null when no component has that name, which the tests use to show that an object
        // was not created or has been freed.
        for (QObject* o : Application->components())
            if (o->objectName() == QLatin1String(name))
                return o;
        return nullptr;
    }

    static QStringList names(const QList<QObject*>& objects)
    {
        QStringList result;
        for (QObject* o : objects)
            result << o->objectName();
        return result;
    }

    // The first user comes into being with the database, and the others are granted access
    // afterwards, so the list must hold at least one. No movements are made, as these tests look
    // at none.
    static void createDatabase(const QString& path, const QList<QPair<QString, QString>>& users)
    {
        db::CreateOptions options;
        options.target = path;
        options.movements = 0;
        options.user = users.first().first;
        options.password = users.first().second;
        // The db:: prefix is needed: without it the name would mean this member function.
        db::createDatabase(options);
        for (const auto& [user, password] : users.mid(1))
            db::grantUser(*db::openWriter(path, false), user, password, db::kDemoCompanies);
    }

    static inline QLibrary* library = nullptr;
    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(Module, StartSetsEveryGlobalBeforeTheFirstObjectAndReturnsTheScreen)
{
    QStringList created;
    QString versionSeenAtFirstCreation;
    QString userSeenAtFirstCreation;
    // The globals are copied at the first signal only, because values read after the start could
    // not show whether they were set before or after the objects were made.
    auto connection = QObject::connect(Application, &TApplication::componentCreated, [&](QObject* o) {
        if (created.isEmpty()) {
            versionSeenAtFirstCreation = gStVersionCliente + u'|' + gStFechaCliente + u'|' + gStPublicKeyToken;
            userSeenAtFirstCreation = gStParUsu + u'|' + gStParPas + u'|' + gStProtocolo + u'|' + gStAliasCnx;
        }
        created << o->objectName();
    });
    const HWND handle = startW(QStringLiteral("ADMIN"), QStringLiteral("12 \"AND COD_CONC = 1\""),
                               QStringLiteral("3.1.0;2018-06-06"));
    // The lambda holds references to locals of this test. Left connected, it would write to them
    // when a later test starts the module.
    QObject::disconnect(connection);

    EXPECT_EQ(created, (QStringList{"DtmNmDmovs", "FrmNmDmovs", "DtmGnLibre", "Captura"}));
    EXPECT_EQ(versionSeenAtFirstCreation, QStringLiteral("3.1.0|2018-06-06|5e07b2d94f1c8a36"));
    EXPECT_EQ(userSeenAtFirstCreation, QStringLiteral("ADMIN|secreto|DCOM|ZELVAR"));
    EXPECT_EQ(gHandleTareas, HWND(4242));
    EXPECT_EQ(Application->Handle(), HWND(4242));
    EXPECT_EQ(gStParSrv, QStringLiteral("servidor"));
    EXPECT_EQ(gStParEmp, QStringLiteral("3"));
    EXPECT_EQ(gStServerGUID, QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}"));
    EXPECT_EQ(gStServerName, QStringLiteral("ZNmDmovs.ZNmDmovsDmr"));
    EXPECT_EQ(gStServerGUIDNet, QStringLiteral("{D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}"));
    EXPECT_EQ(gStServerNameNet, QStringLiteral("ZNmDmovsBD.ZNmDmovs"));
    ASSERT_NE(gSlParams, nullptr);
    // The quoted piece beginning with AND is taken out of the list and kept in gStParHpv, so of
    // the two pieces only 12 remains.
    EXPECT_EQ(*gSlParams, QStringList{QStringLiteral("12")});
    EXPECT_EQ(gStParHpv, QStringLiteral("AND COD_CONC = 1"));
    EXPECT_EQ(bstrToQString(gStNombProg), QStringLiteral("ZNmDmovs"));
    EXPECT_EQ(gStCodiUsua, QStringLiteral("ADMIN"));

    // The handle is the window id of a widget in this process, so Qt can find the screen by it. It
    // comes back hidden; showing it is left to the host.
    QWidget* screen = QWidget::find(WId(handle));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen, moduleObject("FrmNmDmovs"));
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(Module, TheCaptureDialogIsOwnedByTheHostsTaskWindow)
{
    // A real window in place of the made-up number 4242, so that the module can find a widget
    // behind the handle.
    QWidget taskWindow;
    const HWND handle = HWND(taskWindow.winId());
    fn<LoadW>("ZOpLoadDllW")(handle, u"DCOM", u"ZELVAR", u"servidor", u"ADMIN", u"secreto", u"3", nullptr, nullptr);
    auto* captura = qobject_cast<QWidget*>(moduleObject("Captura"));
    ASSERT_NE(captura, nullptr);
    EXPECT_EQ(captura->parentWidget(), &taskWindow);
    EXPECT_TRUE(captura->isWindow()) << "a dialog of its own, owned by the task window";
    // Stopped here and not just in TearDown: the dialog is a child of taskWindow, whose destructor
    // would delete it at the end of this scope, before the module could free it.
    fn<Unload>("ZOpUnLoadDll")();
}

TEST_F(Module, StopFreesInOrderAndASecondStopDoesNothing)
{
    startW(QStringLiteral("ADMIN"));
    QStringList freed;
    // The name is copied while connecting, since the signal handler is not given the object. The
    // handlers record the order in which the objects go.
    for (QObject* o : Application->components())
        QObject::connect(o, &QObject::destroyed, [&freed, name = o->objectName()] { freed << name; });

    fn<Unload>("ZOpUnLoadDll")();
    // Not simply the creation order reversed: Captura is made last, yet goes after the screen. The
    // data module goes last.
    EXPECT_EQ(freed, (QStringList{"DtmGnLibre", "FrmNmDmovs", "Captura", "DtmNmDmovs"}));
    EXPECT_TRUE(Application->components().isEmpty());
    EXPECT_EQ(moduleObject("FrmNmDmovs"), nullptr);

    fn<Unload>("ZOpUnLoadDll")();
    EXPECT_TRUE(freed.size() == 4);
    EXPECT_EQ(bstrToQString(gStNombProg), QStringLiteral("ZNmDmovs")) << "globals keep their values after stop";
}

TEST_F(Module, AFailingScreenCreationLeavesItsReferenceEmptyAndStopFreesTheDataModule)
{
    // The empty user name makes the screen's sign-in fail. The data module has been created by
    // then and stays until the stop, which has to cope with a start that was only half done.
    EXPECT_THROW(startW(QString()), rtl::Exception);
    EXPECT_EQ(moduleObject("FrmNmDmovs"), nullptr);
    EXPECT_NE(moduleObject("DtmNmDmovs"), nullptr);
    EXPECT_EQ(names(Application->components()), QStringList{QStringLiteral("DtmNmDmovs")});

    fn<Unload>("ZOpUnLoadDll")();
    EXPECT_EQ(moduleObject("DtmNmDmovs"), nullptr);
    EXPECT_TRUE(Application->components().isEmpty());
}

TEST_F(Module, ASecondStartWithoutAStopIsRefusedAndChangesNothing)
{
    const HWND first = startW(QStringLiteral("ADMIN"), QStringLiteral("12"));
    const QList<QObject*> objects = Application->components();
    // Written out instead of EXPECT_THROW because the message is checked too. FAIL leaves the test
    // at once if nothing is thrown, and TearDown still stops the module.
    try {
        startW(QStringLiteral("CLERK"), QStringLiteral("99"));
        FAIL() << "a second start without a stop";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ya está iniciado"))) << error.what();
    }
    EXPECT_EQ(Application->components(), objects);
    EXPECT_EQ(QWidget::find(WId(first)), moduleObject("FrmNmDmovs"));
    // The refused call brought another user and other parameters, so the old values show that it
    // left the globals alone.
    EXPECT_EQ(gStParUsu, QStringLiteral("ADMIN"));
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(*gSlParams, QStringList{QStringLiteral("12")});

    fn<Unload>("ZOpUnLoadDll")();
    EXPECT_NE(QWidget::find(WId(startW(QStringLiteral("ADMIN")))), nullptr) << "after the stop a start is welcome again";
}

// One version text with the two halves expected from it.
struct VersionCase {
    const char* text;
    const char* version;
    const char* date;
};

TEST_F(Module, VersionAndDateSplitAtTheFirstSemicolon)
{
    // Only the first semicolon divides: "1;2;3" gives version 1 and date "2;3". Without a
    // semicolon the whole text is the version and the date is empty.
    const VersionCase cases[] = {
        {"3.1.0;2018-06-06", "3.1.0", "2018-06-06"},
        {"3.1.0", "3.1.0", ""},
        {";2018-06-06", "", "2018-06-06"},
        {"", "", ""},
        {"1;2;3", "1", "2;3"},
    };
    for (const VersionCase& c : cases) {
        startW(QStringLiteral("ADMIN"), QString(), QString::fromUtf8(c.text));
        EXPECT_EQ(gStVersionCliente, QString::fromUtf8(c.version)) << c.text;
        EXPECT_EQ(gStFechaCliente, QString::fromUtf8(c.date)) << c.text;
        // The next round could not start without this stop.
        fn<Unload>("ZOpUnLoadDll")();
    }
}

TEST_F(Module, BlankParameterTextIsNotParsedAndNullPointersAreEmptyTexts)
{
    // Earlier tests may have left a list behind, since a stop does not clear it. The text "antes"
    // likewise shows that the start really writes gStParHpv.
    replaceParamList(nullptr);
    gStParHpv = QStringLiteral("antes");
    // The blank text gives no list at all, not an empty one, and is kept unchanged in gStParHpv.
    // The null server leads to the demo database.
    fn<LoadW>("ZOpLoadDllW")(HWND(1), nullptr, nullptr, nullptr, u"ADMIN", nullptr, nullptr, u" \t ", nullptr);
    EXPECT_EQ(gSlParams, nullptr);
    EXPECT_EQ(gStParHpv, QStringLiteral(" \t "));
    EXPECT_EQ(gStProtocolo, QString());
    EXPECT_EQ(gStParPas, QString());
    EXPECT_EQ(gStVersionCliente, QString());
    fn<Unload>("ZOpUnLoadDll")();

    fn<LoadW>("ZOpLoadDllW")(HWND(1), nullptr, nullptr, nullptr, u"ADMIN", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(gSlParams, nullptr);
    EXPECT_EQ(gStParHpv, QString());
}

TEST_F(Module, RegisterStartTakesBstrTextsAndCopiesThem)
{
    BSTR user = zSysAllocString(QStringLiteral("CLERK"));
    BSTR params = zSysAllocString(QStringLiteral("7 8"));
    BSTR version = zSysAllocString(QStringLiteral("2.0;2020-01-01"));
    const HWND handle = fn<LoadBstr>("ZOpLoadDll")(HWND(9), nullptr, nullptr, nullptr, user, nullptr, nullptr,
                                                   params, version);
    // Freed before the globals are read: a module that kept these pointers instead of copying the
    // texts would now refer to freed memory.
    zSysFreeString(user);
    zSysFreeString(params);
    zSysFreeString(version);
    EXPECT_EQ(gStParUsu, QStringLiteral("CLERK"));
    EXPECT_EQ(gStProtocolo, QString());
    EXPECT_EQ(*gSlParams, (QStringList{"7", "8"}));
    EXPECT_EQ(gStFechaCliente, QStringLiteral("2020-01-01"));
    EXPECT_NE(QWidget::find(WId(handle)), nullptr);
}

TEST_F(Module, IdentityFunctionsNeedNoStart)
{
    struct Identity {
        const char* bstrName;
        const char* wideName;
        const char* value;
    };
    const Identity identities[] = {
        {"getServerGuidNet", "getServerGuidNetW", "{D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}"},
        {"getServerNameNet", "getServerNameNetW", "ZNmDmovsBD.ZNmDmovs"},
        {"getServerPublicT", "getServerPublicTW", "5e07b2d94f1c8a36"},
    };
    for (const Identity& id : identities) {
        const char16_t* first = nullptr;
        const char16_t* second = nullptr;
        const char16_t* returned = fn<IdentityWide>(id.wideName)(&first);
        fn<IdentityWide>(id.wideName)(&second);
        // The wide form gives the same pointer on each call, both through the argument and as its
        // result, so the caller does not free it. The BSTR form below differs: it makes a new
        // string each time, and the caller frees it.
        EXPECT_EQ(first, second) << id.wideName;
        EXPECT_EQ(returned, first) << id.wideName;
        EXPECT_EQ(QString::fromUtf16(first), QString::fromUtf8(id.value));

        BSTR variable = nullptr;
        fn<IdentityBstr>(id.bstrName)(&variable);
        BSTR previous = variable;
        fn<IdentityBstr>(id.bstrName)(&variable);
        EXPECT_NE(variable, previous) << id.bstrName << " returns a new BSTR each call";
        EXPECT_EQ(bstrToQString(variable), QString::fromUtf8(id.value));
        // The length is in characters and strlen counts bytes; the two agree because these texts
        // are plain ASCII.
        EXPECT_EQ(zSysStringLen(variable), std::strlen(id.value));
        zSysFreeString(variable);
    }
}

// A runtime string whose characters sit on a page that cannot be read: the
// module crashes if it ever looks at it.
class UnreadableText {
public:
    UnreadableText()
    {
        page_ = sysconf(_SC_PAGESIZE);
        // PROT_NONE makes a read anywhere in the page fault.
        block_ = mmap(nullptr, size_t(page_), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~UnreadableText() { munmap(block_, size_t(page_)); }
    // The pointer lies inside the page, so the twelve bytes before it are unreadable too; looking
    // there for a length would also crash.
    const char16_t* chars() const { return reinterpret_cast<const char16_t*>(static_cast<char*>(block_) + 12); }

private:
    long page_;
    void* block_;
};

TEST_F(Module, CambiarTamanoWConvertsBothTextsThenResizesAsCambiarTamano)
{
    QWidget* screen = QWidget::find(WId(startW(QStringLiteral("ADMIN"))));
    ASSERT_NE(screen, nullptr);

    fn<ResizeText>("CambiarTamanoW")(RuntimeStringConstant(u"800").chars(),
                                     RuntimeStringConstant(u"600").chars());
    EXPECT_EQ(screen->size(), QSize(800, 600));

    // What a negative width becomes is left to the widget, so the size is recorded here and
    // compared, not written out. The reset afterwards makes sure that the text form has to change
    // the size itself.
    fn<ResizeTwo>("CambiarTamano")(-5, 7);
    const QSize numeric = screen->size();
    fn<ResizeTwo>("CambiarTamano")(800, 600);
    fn<ResizeText>("CambiarTamanoW")(RuntimeStringConstant(u"-5").chars(),
                                     RuntimeStringConstant(u"+7").chars());
    EXPECT_EQ(screen->size(), numeric);
    EXPECT_EQ(screen->height(), 7);

    fn<ResizeTwo>("CambiarTamano")(800, 600);
    UnreadableText second;
    // The first text is not a number and must throw before the second is looked at; reading the
    // second would end the process.
    EXPECT_THROW(fn<ResizeText>("CambiarTamanoW")(RuntimeStringConstant(u"ochocientos").chars(),
                                                  second.chars()),
                 rtl::EConvertError);
    // 2147483648 is one more than the largest 32-bit signed integer, 2147483647. The first text is
    // valid here, so the failure comes from the second.
    EXPECT_THROW(fn<ResizeText>("CambiarTamanoW")(RuntimeStringConstant(u"800").chars(),
                                                  RuntimeStringConstant(u"2147483648").chars()),
                 rtl::EConvertError);
    EXPECT_EQ(screen->size(), QSize(800, 600));

    // Changes the height alone; the width stays at the 800 set before.
    fn<ResizeOne>("CambiarAltura")(480);
    EXPECT_EQ(screen->size(), QSize(800, 480));
}

} // namespace
