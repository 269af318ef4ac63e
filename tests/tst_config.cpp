// The configuration dialog, driven as a user drives it (buttons, palette,
// arrows, the file dialog and the "Save?" question answered through the
// modal seam) and checked against the settings file, the database, the log
// and the database the program has open afterwards.
#include "TestEnv.h"

#include "app/ClsForms.h"
#include "app/ClsIni.h"
#include "app/ContextIDs.h"
#include "data/ClsDAO.h"
#include "data/DbSchema.h"
#include "model/ClsDate.h"
#include "print/PageSizes.h"
#include "ui/config/DlgConfig.h"
#include "ui/controls/ColourPalette.h"
#include "ui/controls/ScheduleView.h"
#include "ui/controls/SpinButtons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

const QStringList kColourKeys{"TitleBackColor", "ListBackColor", "WeekendColor",
                              "RulerBackColor", "BackColor",     "SelectBackColor"};
const QStringList kOptionKeys{"ColourPrint", "CustomerRequired", "PopupReminders",
                              "Autoscroll",  "DispCustomer",     "UseMilitaryTime"};

QString IniValue(const QString& section, const QString& key) {
    return ModMain::Ini().GetValue(section, key, QStringLiteral("<absent>"));
}

void IniWrite(const QString& section, const QString& key, const QString& value) {
    ModMain::Ini().WriteValue(section, key, value);
}

QAction* Action(DlgConfig& dlg, const QString& name) {
    return dlg.findChild<QAction*>(name); // toolbar keys and menu entry names
}

void Press(DlgConfig& dlg, const QString& name) {
    auto* button = dlg.findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// On the box itself: a check box wider than its caption takes no click
// beside the caption.
void Tick(DlgConfig& dlg, const QString& name) {
    auto* box = dlg.findChild<QCheckBox*>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// '+' clicks the increasing arrow, '-' the decreasing one.
void Spin(DlgConfig& dlg, const QString& clicks) {
    auto* spin = dlg.findChild<SpinButtons*>(QStringLiteral("SpinPurge"));
    for (QChar c : clicks)
        QTest::mouseClick(c == '+' ? spin->IncreaseButton() : spin->DecreaseButton(),
                          Qt::LeftButton);
}

QString PurgeLabel(DlgConfig& dlg) {
    return dlg.findChild<QLabel*>(QStringLiteral("LblPurge"))->text();
}

QString CutOffText(int period) {
    return ClsDate::FormatDate(ClsDate::Today() - period, QStringLiteral("d mmm yyyy"));
}

QLineEdit* TxtDatabase(DlgConfig& dlg) {
    return dlg.findChild<QLineEdit*>(QStringLiteral("TxtDatabase"));
}

QComboBox* CbPageSize(DlgConfig& dlg) {
    return dlg.findChild<QComboBox*>(QStringLiteral("CbPageSize"));
}

QStringList GroupNames() {
    QStringList names;
    Recordset rs = ModMain::DAO().SqlQuery(QStringLiteral("select GroupName from tblGroups"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
        names << rs.Fields(0).Text();
    return names;
}

// A second Tarvelo database holding one group of the given name.
bool CreateOtherDatabase(const QString& path, const QString& groupName) {
    if (!DbSchema::CreateDatabase(path).isEmpty())
        return false;
    ClsDAO other;
    return other.DbOpen(path) == 0 && other.SqlAction("insert into tblGroups (GroupName) values (" +
                                                      ClsDAO::Quoted(groupName) + ")");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QColor CentrePixel(QWidget* w) {
    return w->grab().toImage().pixelColor(w->rect().center());
}

} // namespace

class TstConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DlgConfig> dlg;
    QList<int> helpShown;
    QString fileAnswer;      // the path chosen in the file dialog; empty cancels
    QStringList fileDialogs; // title | filter | initial file of each file dialog
    QMessageBox::StandardButton saveAnswer = QMessageBox::No;
    QStringList questions; // title | text of each question box

    void Load() {
        dlg = std::make_unique<DlgConfig>();
        dlg->Form_Load();
    }
    void Find(const QString& path) {
        fileAnswer = path;
        Press(*dlg, QStringLiteral("BtnFind"));
    }
    void AddBooking(qint32 date) {
        env->Sql(QString("insert into tblBookings (ResourceId, TaskId, CustomerId, BookingDate, "
                         "BookingStart, BookingEnd, RepeatId) values (1, 1, 0, %1, 540, 600, 0)")
                     .arg(date));
    }
    QString BookingDates() const {
        return env
            ->Sql("select group_concat(BookingDate) from (select BookingDate from "
                  "tblBookings order by BookingDate)")
            .toString();
    }
    QStringList Warnings() const {
        QStringList texts;
        for (const TestEnv::Box& box : env->boxes)
            if (box.kind == ModMain::BoxKind::Warning)
                texts << box.text;
        return texts;
    }

private slots:
    void init();
    void cleanup();

    void loadAndSaveRoundTrip_data();
    void loadAndSaveRoundTrip();
    void saveWritesWhatTheUserChose_data();
    void saveWritesWhatTheUserChose();
    void exitAsksOnlyAfterAChange_data();
    void exitAsksOnlyAfterAChange();
    void purgeArrows_data();
    void purgeArrows();
    void purgeBoundary_data();
    void purgeBoundary();
    void purgeWhoseCompactionFails_data();
    void purgeWhoseCompactionFails();
    void pageSizePapers_data();
    void pageSizePapers();
    void databaseSwitch_data();
    void databaseSwitch();
    void databaseSwitchWhenThePreviousIsGoneToo();
    void integrityCheck();
};

void TstConfig::init() {
    env = std::make_unique<TestEnv>();
    QVERIFY(env->Start());
    helpShown.clear();
    ContextIDs::SetHelpViewer([this](int context) { helpShown << context; }, {});
    fileAnswer.clear();
    fileDialogs.clear();
    questions.clear();
    saveAnswer = QMessageBox::No;
    env->onModal = [this](QDialog* d) -> int {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            fileDialogs << files->windowTitle() + " | " + files->nameFilters().join(';') + " | " +
                               files->selectedFiles().value(0);
            if (fileAnswer.isEmpty())
                return QDialog::Rejected;
            files->selectFile(fileAnswer);
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            questions << box->windowTitle() + " | " + box->text();
            return saveAnswer;
        }
        return QDialog::Rejected;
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
    QTest::addColumn<QColor>("weekend"); // the third colour button
    QTest::addColumn<int>("page");
    QTest::newRow("keys absent: the schedule's own colours, options off, Letter")
        << "" << QColor(0xF8, 0xEE, 0xDC) << 1;
    // Red sits in the low byte of a stored colour; 12 is the last paper.
    QTest::newRow("keys present: the stored values") << "stored" << QColor(0, 0, 255) << 12;
    QTest::newRow("no numbers, no paper: as if absent") << "pink" << QColor(0xF8, 0xEE, 0xDC) << 1;
}

// The dialog shows the settings as stored, or its fallbacks, and the printing
// code takes the same paper; saving straight after loading writes back
// exactly what was shown.
void TstConfig::loadAndSaveRoundTrip() {
    QFETCH(QString, stored);
    QFETCH(QColor, weekend);
    QFETCH(int, page);
    QList<qint32> colours{
        ScheduleView::kDefaultTitleBackColour, ScheduleView::kDefaultListBackColour,
        ScheduleView::kDefaultWeekendColour,   ScheduleView::kDefaultRulerBackColour,
        ScheduleView::kDefaultBackColour,      ScheduleView::kDefaultSelectBackColour};
    QList<int> options{0, 0, 0, 0, 0, 0};
    if (stored == "stored") {
        colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0, 0xFFFFFF};
        options = {1, 0, 1, 0, 0, 1};
    }
    const QString storedPage = stored == "stored" ? "12" : "13";
    if (!stored.isEmpty()) {
        for (int i = 0; i < 6; ++i) {
            IniWrite("Colours", kColourKeys[i],
                     stored == "stored" ? QString::number(colours[i]) : stored);
            IniWrite("Options", kOptionKeys[i],
                     stored == "stored" ? QString::number(options[i]) : stored);
        }
        IniWrite("Options", "PageSize", storedPage);
    }
    Load();
    dlg->show();
    QCOMPARE(CentrePixel(dlg->findChild<QPushButton*>("BtnColour2")), weekend);
    QCOMPARE(TxtDatabase(*dlg)->text(), env->DbPath());
    QCOMPARE(PurgeLabel(*dlg), CutOffText(90));
    QCOMPARE(CbPageSize(*dlg)->count(), 12);
    QCOMPARE(CbPageSize(*dlg)->currentText(), PageSizes::Text(page));
    QCOMPARE(dlg->PageSizeCode(), page);
    QCOMPARE(PageSizes::CurrentCode(), page);
    QCOMPARE(PageSizes::Size(storedPage.toInt()), PageSizes::Size(page));
    QVERIFY(!dlg->Changed());
    QTest::mouseClick(dlg->findChild<QToolBar*>()->widgetForAction(Action(*dlg, "Save")),
                      Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(IniValue("Colours", kColourKeys[i]), QString::number(colours[i]));
        QCOMPARE(IniValue("Options", kOptionKeys[i]), QString::number(options[i]));
    }
    QCOMPARE(IniValue("Options", "PageSize"), QString::number(page));
    QCOMPARE(IniValue("Config", "DbName"), env->DbPath());
    QVERIFY(env->boxes.isEmpty());
}

void TstConfig::saveWritesWhatTheUserChose_data() {
    QTest::addColumn<QString>("action"); // colour, option, or the path typed
    QTest::addColumn<QString>("key");    // in section Colours, Options or Config
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    const auto row = [](const char* name, const QString& action, const char* key,
                        const QString& expected, bool warned) {
        QTest::newRow(name) << action << QString(key) << expected << warned;
    };
    row("weekend colour from the palette", "colour", "WeekendColor",
        QString::number(ColourPalette::PaletteColour(14)), false);
    row("military time ticked", "option", "UseMilitaryTime", "1", false);
    row("typed path of a file, trimmed", "  <other> ", "DbName", "<other>", false);
    row("typed path of a folder is not saved", "<folder>", "DbName", "<db>", true);
    row("server name that does not parse", "postgresql://127.0.0.1:port/tarvelo", "DbName", "<db>",
        true);
    row("server name with a password", "postgresql://me:secret@127.0.0.1:1/tarvelo", "DbName",
        "<db>", true);
    row("server that does not answer", "postgresql://me@127.0.0.1:1/tarvelo", "DbName", "<db>",
        true);
    row("blank path is not saved", "   ", "DbName", "<db>", false);
}

void TstConfig::saveWritesWhatTheUserChose() {
    QFETCH(QString, action);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    const QString section = action == "colour"   ? "Colours"
                            : action == "option" ? "Options"
                                                 : "Config";
    const QString other = env->Path("Other.db");
    QVERIFY(CreateOtherDatabase(other, "Other"));
    QVERIFY(QDir(env->Folder()).mkdir("Folder.db"));
    for (QString* text : {&action, &expected})
        text->replace("<other>", other)
            .replace("<db>", env->DbPath())
            .replace("<folder>", env->Path("Folder.db"));
    Load();
    dlg->show();
    const bool typed = section == "Config";
    if (action == "colour") {
        Press(*dlg, "BtnColour2");
        ColourPalette* palette = dlg->Palette();
        QVERIFY(palette->isVisible());
        QCOMPARE(palette->Colour(), ScheduleView::kDefaultWeekendColour);
        QTest::mouseClick(palette, Qt::LeftButton, {}, palette->CellRect(14).center());
        QCOMPARE(CentrePixel(dlg->findChild<QPushButton*>("BtnColour2")), QColor(255, 128, 0));
    } else if (action == "option") {
        Tick(*dlg, "ChkOption5");
    } else {
        TxtDatabase(*dlg)->setText(action);
    }
    QCOMPARE(dlg->Changed(), !typed); // a typed path is no change by itself
    QCOMPARE(IniValue(section, key), typed ? env->DbPath() : "<absent>");

    Action(*dlg, "mnuFileSave")->trigger();
    QCOMPARE(IniValue(section, key), expected);
    QVERIFY(!dlg->Changed());
    QCOMPARE(Warnings().size(), warned ? 1 : 0);
    QCOMPARE(ModMain::DAO().DbPath(), env->DbPath()); // typing never switches the database
    QVERIFY(dlg->isVisible());
}

void TstConfig::exitAsksOnlyAfterAChange_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("savedPageSize");
    const auto row = [](const char* name, const char* action, const char* how,
                        QMessageBox::StandardButton answer, bool asked, const char* saved) {
        QTest::newRow(name) << QString(action) << QString(how) << answer << asked << QString(saved);
    };
    const auto Yes = QMessageBox::Yes;
    const auto No = QMessageBox::No;
    // What else marks a change is checked where it is made.
    row("typed a path only", "type", "toolbar", Yes, false, "<absent>");
    row("page size, Yes", "page", "toolbar", Yes, true, "12");
    row("page size, No", "page", "toolbar", No, true, "<absent>");
    row("page size, Yes, from the menu", "page", "menu", Yes, true, "12");
    row("page size, closed by the frame", "page", "frame", Yes, false, "<absent>");
    row("page size, then saved", "page save", "toolbar", Yes, false, "12");
    row("palette closed without a choice", "palette escape", "toolbar", Yes, false, "<absent>");
    row("Find cancelled", "find cancel", "toolbar", Yes, false, "<absent>");
}

void TstConfig::exitAsksOnlyAfterAChange() {
    QFETCH(QString, action);
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(QString, savedPageSize);
    saveAnswer = answer;
    Load();
    dlg->show();
    if (action.startsWith("page"))
        ClsForms::SelectItemId(CbPageSize(*dlg), 12);
    if (action == "page save")
        Action(*dlg, "Save")->trigger();
    if (action == "type")
        QTest::keyClicks(TxtDatabase(*dlg), "x");
    if (action == "palette escape") {
        Press(*dlg, "BtnColour0");
        QTest::keyClick(dlg->Palette(), Qt::Key_Escape);
    }
    if (action == "find cancel")
        Find(QString());

    if (how == "menu")
        Action(*dlg, "mnuFileExit")->trigger();
    else if (how == "frame")
        dlg->close();
    else
        Action(*dlg, "Exit")->trigger();
    QCOMPARE(questions,
             asked ? QStringList{"Save? | Do you wish to save the changes?"} : QStringList{});
    QCOMPARE(dlg->result(), int(how == "frame" ? QDialog::Rejected : QDialog::Accepted));
    QVERIFY(!dlg->isVisible());
    QCOMPARE(IniValue("Options", "PageSize"), savedPageSize);
}

// -------------------------------------------------------------------- purge

void TstConfig::purgeArrows_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("period");
    QTest::newRow("not a number counts as the default") << QString("soon") << "-" << 89;
    QTest::newRow("not below zero") << QString("1") << "--" << 0;
    QTest::newRow("negative setting rises to zero") << QString("-5") << "+" << 0;
    QTest::newRow("not above a century") << QString("36500") << "+" << 36500;
}

// Each click writes the period at once and moves the cut-off date, whether
// the dialog is saved afterwards or not.
void TstConfig::purgeArrows() {
    QFETCH(QString, stored);
    QFETCH(QString, clicks);
    QFETCH(int, period);
    IniWrite("Config", "PurgePeriod", stored);
    Load();
    Spin(*dlg, clicks);
    QCOMPARE(IniValue("Config", "PurgePeriod"), QString::number(period));
    QCOMPARE(PurgeLabel(*dlg), CutOffText(period));
    QVERIFY(dlg->Changed());
}

void TstConfig::purgeBoundary_data() {
    QTest::addColumn<int>("period");
    QTest::newRow("90 days") << 90;
    QTest::newRow("0 days: today is the cut-off") << 0;
    // A cut-off after today would take appointments still to come.
    QTest::newRow("-3 days: refused") << -3;
}

void TstConfig::purgeBoundary() {
    QFETCH(int, period);
    IniWrite("Config", "PurgePeriod", QString::number(period));
    const qint32 today = ClsDate::Today();
    const qint32 cutOff = today - period;
    QList<qint32> dates{cutOff - 400, cutOff - 1, cutOff, cutOff + 1, today + 7};
    std::sort(dates.begin(), dates.end());
    for (qint32 date : dates)
        AddBooking(date);
    Load();
    QCOMPARE(PurgeLabel(*dlg), ClsDate::FormatDate(cutOff, "d mmm yyyy"));
    env->ClearLog();

    Press(*dlg, "BtnPurge");
    const QStringList log = env->LogLines();
    if (period < 0) {
        QCOMPARE(BookingDates().split(',').size(), 5);
        QCOMPARE(Warnings().size(), 1);
        QVERIFY(Warnings().first().contains("-3 days"));
        QVERIFY(log.isEmpty());
        return;
    }
    // Bookings before the cut-off go; the cut-off day and later stay.
    QCOMPARE(BookingDates(), QString("%1,%2,%3").arg(cutOff).arg(cutOff + 1).arg(today + 7));
    QCOMPARE(log.first(), QString("Database purge requested"));
    QVERIFY(log.contains("Compacting database"));
    QCOMPARE(log.last(), "Open database [1]   " + env->DbPath());
    QVERIFY(QFileInfo::exists(env->Path("OldDb.db")));
    QCOMPARE(ModMain::DAO().OpenCount(), 1);
    QVERIFY(env->boxes.isEmpty());
    QVERIFY(!dlg->Changed());
    QVERIFY(dlg->findChild<QPushButton*>("BtnPurge")->isEnabled());
    QVERIFY(Action(*dlg, "Exit")->isEnabled());
}

void TstConfig::purgeWhoseCompactionFails_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("temporary file blocked by a folder") << "temp" << true;
    QTest::newRow("database file removed meanwhile") << "gone" << false;
}

// A compaction that fails never leaves the program silently without its
// database: it is opened again, or the user learns that none is open.
void TstConfig::purgeWhoseCompactionFails() {
    QFETCH(QString, obstacle);
    QFETCH(bool, reopened);
    ModMain::DAO().SqlAction("insert into tblGroups (GroupName) values ('Clinic')");
    AddBooking(ClsDate::Today() - 200);
    AddBooking(ClsDate::Today());
    Load();
    QVERIFY(obstacle == "temp" ? QDir(env->Folder()).mkdir("TempDb.db")
                               : QFile::remove(env->DbPath()));

    Press(*dlg, "BtnPurge");
    QVERIFY(env->LogContains("CompactDatabase() failed!"));
    QCOMPARE(Warnings().size(), 1);
    QCOMPARE(ModMain::DAO().IsOpen(), reopened);
    if (reopened) {
        QVERIFY(Warnings().first().contains("could not be compacted"));
        QCOMPARE(ModMain::DAO().OpenCount(), 1);
        QCOMPARE(BookingDates(), QString::number(ClsDate::Today()));
        QCOMPARE(GroupNames(), QStringList{"Clinic"});
        QVERIFY(ModMain::DAO().SqlAction("insert into tblGroups (GroupName) values ('After')"));
    } else {
        QVERIFY(Warnings().first().startsWith("Unable to open database!"));
        QVERIFY(Warnings().first().contains("No database is open"));
        // From there Find opens another database, counted once.
        const QString other = env->Path("Other.db");
        QVERIFY(CreateOtherDatabase(other, "Other"));
        Find(other);
        QCOMPARE(ModMain::DAO().OpenCount(), 1);
        QCOMPARE(GroupNames(), QStringList{"Other"});
    }
    QVERIFY(dlg->findChild<QPushButton*>("BtnPurge")->isEnabled());
}

// ---------------------------------------------------------------- page size

void TstConfig::pageSizePapers_data() {
    QTest::addColumn<int>("code");
    for (int code = PageSizes::First; code <= PageSizes::Last; ++code)
        QTest::newRow(qPrintable(PageSizes::Text(code))) << code;
}

// The paper handed to the printer has the size its text promises.
void TstConfig::pageSizePapers() {
    QFETCH(int, code);
    const QString text = PageSizes::Text(code);
    const QRegularExpressionMatch m =
        QRegularExpression(R"(^\S+ ([\d.]+)x([\d.]+)(in|mm)$)").match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    const bool inch = m.captured(3) == "in";
    const QSizeF size = PageSizes::Size(code).size(inch ? QPageSize::Inch : QPageSize::Millimeter);
    const double tolerance = inch ? 0.01 : 1.0; // ISO B4 is 353 mm, the text says 354
    QVERIFY2(qAbs(size.width() - m.captured(1).toDouble()) <= tolerance, qPrintable(text));
    QVERIFY2(qAbs(size.height() - m.captured(2).toDouble()) <= tolerance, qPrintable(text));
}

// ---------------------------------------------------------- database switch

void TstConfig::databaseSwitch_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QString>("warning");
    QTest::newRow("another Tarvelo database") << "good" << true << QString();
    QTest::newRow("the same database") << "same" << true << QString();
    // Files the engine refuses are rows of tst_dao; here the previous database
    // comes back.
    QTest::newRow("a text file") << "text" << false << "Unable to open database!";
    QTest::newRow("a folder") << "folder" << false << "There is no database file";
}

void TstConfig::databaseSwitch() {
    QFETCH(QString, kind);
    QFETCH(bool, switched);
    QFETCH(QString, warning);
    ModMain::DAO().SqlAction("insert into tblGroups (GroupName) values ('Clinic')");
    const QString path = kind == "same" ? env->DbPath() : env->Path("Other.db");
    if (kind == "good")
        QVERIFY(CreateOtherDatabase(path, "Other"));
    if (kind == "text")
        QVERIFY(WriteFile(path, "GroupName,Clinic\r\nno database\r\n"));
    const bool noFile = kind == "folder";
    if (noFile)
        QVERIFY(QDir(env->Folder()).mkdir("Other.db"));
    Load();
    env->ClearLog();

    if (noFile)
        dlg->FilDlg_OK(path); // the file dialog itself confirms only existing files
    else
        Find(path);

    if (!noFile)
        QCOMPARE(fileDialogs,
                 QStringList{"Find Database File | Database Files (*.db) | " + env->DbPath()});
    QVERIFY(dlg->Changed());
    QCOMPARE(dlg->DatabaseChanged(), switched);
    // One open database whatever happened, so that a single close closes it.
    QVERIFY(ModMain::DAO().IsOpen());
    QCOMPARE(ModMain::DAO().OpenCount(), 1);
    QCOMPARE(ModMain::DAO().DbPath(), switched ? path : env->DbPath());
    QCOMPARE(TxtDatabase(*dlg)->text(), switched ? path : env->DbPath());
    QCOMPARE(GroupNames(), QStringList{kind == "good" ? "Other" : "Clinic"});
    QCOMPARE(Warnings().size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(Warnings().first().startsWith(warning), qPrintable(Warnings().first()));
    const QStringList log = env->LogLines();
    if (noFile) {
        QVERIFY(log.isEmpty());
    } else {
        QCOMPARE(log.value(0), QString("Database change requested"));
        QCOMPARE(log.value(1), QString("Database close [0]"));
        QCOMPARE(log.last(), "Open database [1]   " + ModMain::DAO().DbPath());
    }
    // The settings file learns the database only on Save.
    QCOMPARE(IniValue("Config", "DbName"), env->DbPath());
    Action(*dlg, "Save")->trigger();
    QCOMPARE(IniValue("Config", "DbName"), switched ? path : env->DbPath());
}

// The database chosen fails and the one before cannot be opened again either:
// the user is told that none is open, and the next good choice opens.
void TstConfig::databaseSwitchWhenThePreviousIsGoneToo() {
    const QString bad = env->Path("Bad.db");
    QVERIFY(WriteFile(bad, "no database"));
    Load();
    QVERIFY(QFile::remove(env->DbPath()));
    Find(bad);
    QVERIFY(!ModMain::DAO().IsOpen());
    QCOMPARE(Warnings().size(), 1);
    QVERIFY(Warnings().first().contains("No database is open"));
    QCOMPARE(TxtDatabase(*dlg)->text(), env->DbPath());
    const QString other = env->Path("Other.db");
    QVERIFY(CreateOtherDatabase(other, "Other"));
    Find(other);
    QCOMPARE(ModMain::DAO().OpenCount(), 1);
    QCOMPARE(GroupNames(), QStringList{"Other"});
}

// ------------------------------------------------- integrity check and help

void TstConfig::integrityCheck() {
    env->Sql("insert into tblGroups (GroupName) values (null)");
    env->Sql("insert into tblResources (GroupId, ResourceName) values (1, 'Room')");
    env->Sql("insert into tblTasks (GroupId, TaskName) values (1, 'Visit')");
    env->Sql("insert into tblBookings (ResourceId, TaskId, CustomerId, BookingDate) values "
             "(1, 1, 0, 100), (51, 1, 0, 101)");
    Load();
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    env->ClearLog();
    // By the caption's letter: a button pressed by its shortcut clicks once
    // the press has been shown.
    QTest::keyClick(dlg->windowHandle(), Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(env->LogLines().value(0), QString("Database integrity check"));
    QCOMPARE(env->Sql("select GroupName from tblGroups").toString(), QString("???"));
    QCOMPARE(BookingDates(), QString("100")); // the booking of no resource is gone
    QVERIFY(env->boxes.isEmpty());
    // Everything it switched off is on again.
    for (const char* name : {"BtnPurge", "SpinPurge", "TxtDatabase", "BtnFind", "CbPageSize",
                             "BtnAction0", "BtnColour0", "BtnColour5", "mnuFile"})
        QVERIFY2(dlg->findChild<QWidget*>(name)->isEnabled(), name);
    for (const char* name : {"Exit", "Save", "Help", "mnuHelp"})
        QVERIFY2(Action(*dlg, name)->isEnabled(), name);

    Action(*dlg, "Help")->trigger();
    Action(*dlg, "mnuHelp")->trigger();
    QTest::keyClick(dlg.get(), Qt::Key_F1);
    QCOMPARE(helpShown, (QList<int>{80, 80, 80}));
}

QTEST_MAIN(TstConfig)
#include "tst_config.moc"
