// The configuration dialog driven as a user drives it, checked against the settings file,
// the database, the log and the database the program has open afterwards.
#include "TestEnv.h"

#include "base/ClsIni.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "data/ClsDAO.h"
#include "data/Database.h"
#include "data/DbSchema.h"
#include "data/Journal.h"
#include "model/ClsDate.h"
#include "print/PageSizes.h"
#include "base/ColourUtil.h"
#include "ui/common/ClsForms.h"
#include "ui/config/DlgConfig.h"
#include "ui/controls/ColourPalette.h"
#include "ui/controls/ScheduleView.h"
#include "ui/controls/SpinButtons.h"
#include "ui/help/ContextIDs.h"

#include <QSysInfo>
#include <QtTest>
#include <QtWidgets>
#include <memory>

namespace {

const QStringList kColourKeys{"TitleBackColor", "ListBackColor", "WeekendColor",
                              "RulerBackColor", "BackColor",     "SelectBackColor"};
const QStringList kOptionKeys{"ColourPrint", "CustomerRequired", "PopupReminders",
                              "Autoscroll",  "DispCustomer",     "UseMilitaryTime"};

QString IniValue(const QString& section, const QString& key) {
    return Settings::Ini().GetWholeValue(section, key, QStringLiteral("<absent>"));
}

QString CutOffText(int period) {
    return ClsDate::FormatDate(ClsDate::Today() - period, QStringLiteral("d mmm yyyy"));
}

QString GroupNames() { // of the database the program has open
    Recordset rs = Database::DAO().SqlQuery("select coalesce(group_concat(GroupName), '') from "
                                            "tblGroups");
    return rs.IsOpen() && !rs.Eof() ? rs.Fields(0).Text() : QStringLiteral("<none open>");
}

// A second Tarvelo database holding one group of the given name.
bool CreateOtherDatabase(const QString& path, const QString& groupName) {
    if (!DbSchema::CreateDatabase(path).isEmpty())
        return false;
    ClsDAO other;
    return other.DbOpen(path) == 0 && other.SqlAction("insert into tblGroups (GroupName) values (" +
                                                      ClsDAO::Quoted(groupName) + ")");
}

} // namespace

class TstConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DlgConfig> dlg;
    QString fileAnswer; // the path chosen in the file dialog; empty cancels
    QMessageBox::StandardButton saveAnswer = QMessageBox::No;
    QStringList questions; // title | text of each question box

    void Load() {
        dlg = std::make_unique<DlgConfig>();
        dlg->Form_Load();
    }
    template <class T = QWidget> T* Child(const QString& name) {
        return dlg->findChild<T*>(name); // toolbar keys and menu entries are QActions
    }
    void Press(const QString& name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }
    void Trigger(const QString& action) { Child<QAction>(action)->trigger(); }
    void Find(const QString& path) {
        fileAnswer = path;
        Press(QStringLiteral("BtnFind"));
    }
    void AddBookings(const QList<qint32>& dates) {
        for (qint32 date : dates)
            env->Sql(
                QString("insert into tblBookings (ResourceId, TaskId, CustomerId, BookingDate, "
                        "BookingStart, BookingEnd, RepeatId) values (1, 1, 0, %1, 540, 600, 0)")
                    .arg(date));
    }
    QString BookingDates() const {
        return env
            ->Sql("select group_concat(BookingDate) from (select BookingDate from "
                  "tblBookings order by BookingDate)")
            .toString();
    }
    QString Warning() const { // the one warning shown, empty for none
        if (env->boxes.size() != 1)
            return env->boxes.isEmpty() ? QString() : "<more than one box>";
        return env->boxes[0].kind == Messages::BoxKind::Warning ? env->boxes[0].text
                                                                : "<no warning>";
    }

private slots:
    void init();
    void cleanup();

    void loadAndSaveRoundTrip_data();
    void loadAndSaveRoundTrip();
    void changesAreSavedOrAskedFor_data();
    void changesAreSavedOrAskedFor();
    void purge_data();
    void purge();
    void databaseSwitch_data();
    void databaseSwitch();
    void integrityCheck();
};

void TstConfig::init() {
    env = std::make_unique<TestEnv>();
    QVERIFY(env->Start());
    fileAnswer.clear();
    questions.clear();
    saveAnswer = QMessageBox::No;
    env->onModal = [this](QDialog* d) -> int {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            if (fileAnswer.isEmpty())
                return QDialog::Rejected;
            files->selectFile(fileAnswer);
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(d))
            questions << box->windowTitle() + " | " + box->text();
        return d->inherits("QMessageBox") ? int(saveAnswer) : int(QDialog::Rejected);
    };
}

void TstConfig::cleanup() {
    dlg.reset();
    ContextIDs::SetHelpViewer({}, {});
    env.reset();
}

// ---------------------------------------------------------- loading, saving

void TstConfig::loadAndSaveRoundTrip_data() {
    QTest::addColumn<QString>("stored"); // "": the keys are absent
    QTest::addColumn<int>("page");
    QTest::newRow("keys absent: the schedule's own colours, options off, Letter") << "" << 1;
    QTest::newRow("keys present: the stored values, Executive") << "stored" << 3;
    QTest::newRow("no numbers, no paper: as if absent; a database name of 300 characters whole") << "pink" << 1;
}

// The dialog shows the settings as stored, or its fallbacks: saving straight
// after loading writes back exactly what was shown.
void TstConfig::loadAndSaveRoundTrip() {
    QFETCH(QString, stored);
    QFETCH(int, page);
    const bool given = stored == "stored";
    const QList<qint32> colours =
        given ? QList<qint32>{0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0, 0xFFFFFF}
              : QList<qint32>(6, ScheduleView::kPlatformColour);
    const QString storedPage = given ? "3" : "13";
    for (int i = 0; i < 6 && !stored.isEmpty(); ++i) {
        Settings::Ini().WriteValue("Colours", kColourKeys[i],
                                   given ? QString::number(colours[i]) : stored);
        Settings::Ini().WriteValue("Options", kOptionKeys[i],
                                   given ? QString::number(i % 2) : stored);
        Settings::Ini().WriteValue("Options", "PageSize", storedPage);
    }
    const QString db = stored == "pink" ? env->Path(QString(200, 'f') + '/' + QString(95, 'd') + ".db") : env->DbPath();
    QVERIFY(db == env->DbPath() || (QDir().mkpath(QFileInfo(db).path()) && CreateOtherDatabase(db, "Long") &&
                                    Settings::Ini().WriteValue("Config", "DbName", db)));
    Load();
    dlg->show();
    QCOMPARE(Child<QLineEdit>("TxtDatabase")->text(), db);
    QVERIFY(!dlg->Changed());
    // The printer gets the same paper: Executive is one Qt has no name for.
    QCOMPARE(PageSizes::Size(PageSizes::CurrentCode()).size(QPageSize::Inch),
             given ? QSizeF(7.5, 10.5) : QSizeF(8.5, 11));
    QTest::mouseClick(Child<QToolBar>("Toolbar1")->widgetForAction(Child<QAction>("Save")),
                      Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(IniValue("Colours", kColourKeys[i]), QString::number(colours[i]));
        QCOMPARE(IniValue("Options", kOptionKeys[i]), QString::number(given ? i % 2 : 0));
    }
    QCOMPARE(IniValue("Options", "PageSize"), QString::number(page));
    QCOMPARE(IniValue("Config", "DbName"), db);
    QVERIFY(env->boxes.isEmpty());
}

void TstConfig::changesAreSavedOrAskedFor_data() {
    QTest::addColumn<QString>("action"); // colour, option, page, find (cancelled) or the path typed
    QTest::addColumn<QString>("how");    // Save from the menu, Exit (Yes or No), or the frame
    QTest::addColumn<QString>("key");    // in section Colours, Options or Config
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warned"); // what the warning says; empty: none is shown
    const auto row = [](const char* name, const QString& action, const char* how, const char* key,
                        const QString& expected, const QString& warned = QString()) {
        QTest::newRow(name) << action << QString(how) << QString(key) << expected << warned;
    };
    const QString orange = QString::number(ColourPalette::PaletteColour(14));
    row("weekend colour from the palette", "colour", "mnuFileSave", "WeekendColor", orange);
    row("military time ticked, Exit, Yes", "option", "Exit Yes", "UseMilitaryTime", "1");
    row("page size, Exit from the menu, No", "page", "mnuFileExit No", "PageSize", "<absent>");
    row("page size, closed by the frame", "page", "frame", "PageSize", "<absent>");
    row("Find cancelled is no change", "find", "Exit Yes", "PageSize", "<absent>");
    row("typed path of a file, trimmed", "  <other> ", "mnuFileSave", "DbName", "<other>");
    row("typed path of a folder is not saved", "<folder>", "mnuFileSave", "DbName", "<db>", "There is no database file");
    row("typed path of a text file is tried and not saved", "<text>", "mnuFileSave", "DbName", "<db>",
        "Unable to open database!\n<text>: file is not a database");
    row("server name that does not parse", "postgresql://127.0.0.1:port/tarvelo", "mnuFileSave",
        "DbName", "<db>", "This is not a server database name");
    row("server name with a password", "postgresql://me:secret@127.0.0.1:1/tarvelo", "mnuFileSave",
        "DbName", "<db>", "A password is not kept");
    row("server that does not answer", "postgresql://me@127.0.0.1:1/tarvelo", "mnuFileSave",
        "DbName", "<db>", "Unable to open database!\npostgresql://me@127.0.0.1:1/tarvelo: ");
    row("blank path is not saved", "   ", "mnuFileSave", "DbName", "<db>");
    // The name the journal's entries carry.
    row("workstation name typed, Exit, Yes", "station", "Exit Yes", "Workstation", "Desk 3");
}

// A typed path is no change by itself: only Save takes it, and a name that
// cannot be opened is not saved. Exit asks only after a change.
void TstConfig::changesAreSavedOrAskedFor() {
    QFETCH(QString, action);
    QFETCH(QString, how);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QString, warned);
    const QString section = key == "WeekendColor"                      ? "Colours"
                            : key == "DbName" || key == "Workstation" ? "Config"
                                                                      : "Options";
    const bool database = key == "DbName";
    const QString other = env->Path("Other.db");
    QVERIFY(CreateOtherDatabase(other, "Other"));
    QVERIFY(QDir(env->Folder()).mkdir("Folder.db") && TestEnv::WriteFile(env->Path("Notes.db"), "Rooms\r\n"));
    for (QString* text : {&action, &expected, &warned})
        text->replace("<other>", other)
            .replace("<db>", env->DbPath())
            .replace("<folder>", env->Path("Folder.db"))
            .replace("<text>", env->Path("Notes.db"));
    saveAnswer = how.endsWith("Yes") ? QMessageBox::Yes : QMessageBox::No;
    Load();
    dlg->show();
    if (action == "colour") {
        Press("BtnColour2");
        ColourPalette* palette = dlg->Palette();
        // An unset colour starts the palette at the platform's colour it follows.
        QCOMPARE(palette->Colour(),
                 ColourUtil::FromColor(ScheduleView::PlatformPalette(dlg->palette()).weekend));
        QTest::mouseClick(palette, Qt::LeftButton, {}, palette->CellRect(14).center());
    } else if (action == "option") {
        // On the box itself: a check box wider than its caption takes no click beside it.
        auto* box = Child<QCheckBox>("ChkOption5");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    } else if (action == "page") {
        ClsForms::SelectItemId(Child<QComboBox>("CbPageSize"), 12);
    } else if (action == "find") {
        Find(QString());
    } else if (action == "station") {
        // A save just before: the name it took is not kept past the settings written below.
        QCOMPARE(Journal::Workstation(), QSysInfo::machineHostName());
        QTest::keyClicks(Child<QLineEdit>("TxtWorkstation"), "Desk 3");
    } else {
        Child<QLineEdit>("TxtDatabase")->setText(action);
    }
    const bool changed = !database && action != "find";
    QCOMPARE(dlg->Changed(), changed);
    QCOMPARE(IniValue(section, key), database ? env->DbPath() : "<absent>");

    if (how == "frame")
        dlg->close();
    else
        Trigger(how.section(' ', 0, 0));
    QCOMPARE(questions, changed && how.contains("Exit")
                            ? QStringList{"Save? | Do you wish to save the changes?"}
                            : QStringList{});
    QCOMPARE(IniValue(section, key), expected);
    QVERIFY2(warned.isEmpty() ? Warning().isEmpty() : Warning().startsWith(warned), qPrintable(Warning()));
    // Typing never switches the database; Save opens the name it keeps.
    QCOMPARE(Database::DAO().DbPath(), database ? expected : env->DbPath());
    if (key == "Workstation")
        QCOMPARE(Journal::Workstation(), expected);
    QCOMPARE(dlg->isVisible(), how == "mnuFileSave");
    QCOMPARE(dlg->Changed(), how.endsWith("No") || how == "frame");
}

// -------------------------------------------------------------------- purge

void TstConfig::purge_data() {
    QTest::addColumn<QString>("stored"); // the period in the settings file
    QTest::addColumn<QString>("clicks"); // on the period's arrows
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("obstacle"); // to the compaction after the purge
    QTest::addColumn<QString>("warning");
    const auto row = [](const char* name, const char* stored, const char* clicks, int period,
                        const char* obstacle, const char* warning) {
        QTest::newRow(name) << QString(stored) << QString(clicks) << period << QString(obstacle)
                            << QString(warning);
    };
    row("90 days", "91", "-", 90, "", "");
    row("arrows not below 0: today is the cut-off", "1", "--", 0, "", "");
    row("arrows not above a century", "36500", "+", 36500, "", "");
    // A cut-off after today would take appointments still to come.
    row("-3 days: refused", "-3", "", -3, "", "The purge period is -3 days");
    // A compaction that fails never leaves the program silently without its
    // database: it is opened again, or the user learns that none is open.
    row("not a number counts as 90; temporary file blocked by a folder", "soon", "-", 89, "temp",
        "could not be compacted");
    row("negative setting rises to 0; database file removed meanwhile", "-5", "+", 0, "gone",
        "No database is open");
    row("database that refuses the deletes: nothing purged, and said", "90", "", 90, "refused",
        "2 of the 2 old bookings could not be purged:");
}

// Each click writes the period at once and moves the cut-off date, whether
// the dialog is saved afterwards or not. Bookings before the cut-off go; the
// cut-off day and later stay.
void TstConfig::purge() {
    QFETCH(QString, stored);
    QFETCH(QString, clicks);
    QFETCH(int, period);
    QFETCH(QString, obstacle);
    QFETCH(QString, warning);
    Settings::Ini().WriteValue("Config", "PurgePeriod", stored);
    Database::DAO().SqlAction("insert into tblGroups (GroupName) values ('Clinic')");
    const qint32 today = ClsDate::Today();
    const qint32 cutOff = today - period;
    AddBookings(
        {qMin(cutOff, today) - 400, cutOff - 1, cutOff, cutOff + 1, qMax(cutOff, today) + 7});
    Load();
    auto* spin = Child<SpinButtons>("SpinPurge");
    for (QChar c : clicks)
        QTest::mouseClick(c == '+' ? spin->IncreaseButton() : spin->DecreaseButton(),
                          Qt::LeftButton);
    QCOMPARE(IniValue("Config", "PurgePeriod"), QString::number(period));
    QCOMPARE(Child<QLabel>("LblPurge")->text(), CutOffText(period));
    QCOMPARE(dlg->Changed(), !clicks.isEmpty());
    env->ClearLog();
    env->Sql("insert into tblJournal (ChangedAt, Action) values ('2000-01-01T00:00:00.000Z', 'Old')");
    if (obstacle == "temp")
        QVERIFY(QDir(env->Folder()).mkdir("TempDb.db"));
    if (obstacle == "gone")
        QVERIFY(QFile::remove(env->DbPath()));
    if (obstacle == "refused")
        env->RefuseWrites("delete", "tblBookings", "attempt to write a readonly database");

    Press("BtnPurge");
    QVERIFY2(Warning().contains(warning), qPrintable(Warning()));
    QVERIFY(Child("BtnPurge")->isEnabled());
    QCOMPARE(Database::DAO().IsOpen(), obstacle != "gone");
    QCOMPARE(env->LogContains("CompactDatabase() failed!"), obstacle == "temp" || obstacle == "gone");
    if (period < 0 || obstacle == "refused") {
        QCOMPARE(BookingDates().count(','), 4);
        QCOMPARE(env->LogLines().isEmpty(), period < 0);
    } else if (obstacle != "gone") {
        QCOMPARE(env->LogLines().value(0), QString("Database purge requested"));
        QCOMPARE(BookingDates(), QString("%1,%2,%3").arg(cutOff).arg(cutOff + 1).arg(today + 7));
        // One entry for the purge; the journal keeps nothing older than the bookings kept.
        QCOMPARE(env->Sql("select group_concat(Action || After) from tblJournal").toString(),
                 "Purge{\"bookings\":2}");
        QCOMPARE(QFileInfo::exists(env->Path("OldDb.db")), obstacle.isEmpty());
        QCOMPARE(Database::DAO().OpenCount(), 1);
        QCOMPARE(GroupNames(), QString("Clinic"));
        QVERIFY(Database::DAO().SqlAction("insert into tblGroups (GroupName) values ('After')"));
    }
}

// ---------------------------------------------------------- database switch

void TstConfig::databaseSwitch_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");
    QTest::newRow("another Tarvelo database") << QString("good") << QString();
    // Files the engine refuses are rows of tst_dao; here the previous database
    // comes back, or the user learns that none is open.
    QTest::newRow("a text file") << QString("text") << "Unable to open database!";
    QTest::newRow("a folder") << QString("folder") << "There is no database file";
    QTest::newRow("a text file, and the previous database gone too")
        << QString("gone") << "No database is open";
}

void TstConfig::databaseSwitch() {
    QFETCH(QString, kind);
    QFETCH(QString, warning);
    Database::DAO().SqlAction("insert into tblGroups (GroupName) values ('Clinic')");
    const QString path = env->Path("Other.db");
    const bool switched = warning.isEmpty();
    const bool gone = kind == "gone";
    if (kind == "good")
        QVERIFY(CreateOtherDatabase(path, "Other"));
    if (kind == "text" || gone) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("GroupName,Clinic\r\n") > 0);
    }
    if (kind == "folder")
        QVERIFY(QDir(env->Folder()).mkdir("Other.db"));
    Load();
    if (gone)
        QVERIFY(QFile::remove(env->DbPath()));
    env->ClearLog();

    if (kind == "folder")
        dlg->FilDlg_OK(path); // the file dialog itself confirms only existing files
    else
        Find(path);
    QVERIFY(dlg->Changed());
    QCOMPARE(dlg->DatabaseChanged(), switched);
    // One open database whatever happened, so that a single close closes it.
    QCOMPARE(Database::DAO().IsOpen(), !gone);
    QVERIFY(gone || Database::DAO().OpenCount() == 1);
    QCOMPARE(Database::DAO().DbPath(), switched ? path : env->DbPath());
    QCOMPARE(Child<QLineEdit>("TxtDatabase")->text(), switched ? path : env->DbPath());
    QCOMPARE(GroupNames(), gone ? "<none open>" : kind == "good" ? "Other" : "Clinic");
    QVERIFY2(Warning().contains(warning), qPrintable(Warning()));
    QCOMPARE(env->LogLines().value(0), kind == "folder" ? "" : "Database change requested");
    // The settings file learns the database only on Save.
    QCOMPARE(IniValue("Config", "DbName"), env->DbPath());
    Trigger("Save");
    QCOMPARE(IniValue("Config", "DbName"), switched ? path : env->DbPath());
    if (gone) { // the next good choice opens
        QVERIFY(CreateOtherDatabase(env->Path("Good.db"), "Other"));
        Find(env->Path("Good.db"));
        QCOMPARE(Database::DAO().OpenCount(), 1);
        QCOMPARE(GroupNames(), QString("Other"));
    }
}

// ------------------------------------------------- integrity check and help

// The repair itself is checked in tst_dao and tst_cli; here one that cannot be
// made (a booking of a missing resource on a database refusing deletes) is said.
void TstConfig::integrityCheck() {
    QList<int> helpShown;
    ContextIDs::SetHelpViewer([&helpShown](int context) { helpShown << context; }, {});
    Load();
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    env->ClearLog();
    AddBookings({ClsDate::Today()});
    env->RefuseWrites("delete", "tblBookings", "attempt to write a readonly database");
    // By the caption's letter: a button pressed by its shortcut clicks once
    // the press has been shown.
    QTest::keyClick(dlg->windowHandle(), Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(env->LogLines().value(0), QString("Database integrity check"));
    QVERIFY2(Warning().startsWith("Integrity check FAILED!\n" + env->DbPath() + ": ") &&
                 Warning().endsWith("Not every repair could be made."), qPrintable(Warning()));
    // What it switched off is on again.
    QVERIFY(Child("BtnAction0")->isEnabled() && Child("mnuFile")->isEnabled());
    QVERIFY(Child<QAction>("Exit")->isEnabled());
    // Once the repair can be made, the window says what it did and lists what it left alone.
    env->Sql("drop trigger refuse");
    env->Sql("insert into tblGroups (GroupId, GroupName, DayStart, DayEnd, Interval) values (1, 'Day', 480, 1080, 15)");
    env->Sql("insert into tblResources (ResourceId, GroupId, ResourceName, MinTime, MaxTime, InitTime) "
             "values (1, 1, 'Desk', 15, 600, 15)");
    env->Sql("insert into tblTasks (TaskId, GroupId, TaskName, Colour, MinTime, MaxTime, InitTime) "
             "values (1, 1, 'Visit', 255, 15, 60, 30)");
    AddBookings({ClsDate::Today()});
    env->boxes.clear();
    QTest::keyClick(dlg->windowHandle(), Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(env->boxes.size(), 1);
    QCOMPARE(env->boxes[0].kind, Messages::BoxKind::Information);
    QVERIFY2(env->boxes[0].text.startsWith("Removed 0 resources, 0 contacts and 0 appointments that referred to "
                                           "missing records.\n2 appointments overlap") &&
                 env->boxes[0].text.count("Day, Desk, ") == 2, qPrintable(env->boxes[0].text));

    Trigger("Help");
    Trigger("mnuHelp");
    QTest::keyClick(dlg.get(), Qt::Key_F1);
    QCOMPARE(helpShown, (QList<int>{80, 80, 80}));
}

QTEST_MAIN(TstConfig)
#include "tst_config.moc"
