#include "md50.h"

#include "algorithmnames.h"
#include "listcell.h"
#include "filedialog.h"
#include "listcontroller.h"
#include "layoutfont.h"
#include "pathtext.h"
#include "ui_md50.h"
#include "wholecolumn.h"

#include "platform/pathparts.h"
#include "platform/stregini.h"
#include "support/qorfunk.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <utility>

bool FirstShow = false;

namespace {

// The size the window is laid out for: where it opens, and the smallest it gets.
constexpr QSize LaidOutSize(596, 509);

// Whether a remembered number switches an option on: its low 32 bits, taken
// as a signed number, are above 0.
bool IsOn(const ShortText& number)
{
    return static_cast<std::int32_t>(TextToInt(number)) > 0;
}

} // namespace

void MD50StartUp()
{
    Q_INIT_RESOURCE(md50);
    FirstShow = true;
}

void LoadGermanDialogTexts()
{
    static QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

TMD5Form::TMD5Form(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TMD5Form>()),
      OpenDialog(new TFileDialog(this)),
      SaveDialog(new TFileDialog(this)),
      FontDialog(new QFontDialog(this)),
      Timer(new QTimer(this)),
      Controller(new TListController(this)),
      Model(new TListModel(Controller->Session(), this)),
      Anchors(LaidOutSize),
      ProgressDelay(new QTimer(this))
{
    ui->setupUi(this);
    ShowLayoutFonts(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(LaidOutSize);
    resize(LaidOutSize);
    SetUpAnchors();
    setAcceptDrops(true);
    QIcon icon;
    for (const char* size : {"", "-32", "-16"})
        icon.addFile(QStringLiteral(":/images/md5hashwerte%1.png").arg(QLatin1String(size)));
    setWindowIcon(icon);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    ui->Liste->setModel(Model);
    // The selection stays visible while the list has no focus.
    QPalette listPalette = ui->Liste->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    ui->Liste->setPalette(listPalette);
    Model->SetMutedColour(listPalette.color(QPalette::Disabled, QPalette::Text));
    connect(Model, &QAbstractItemModel::columnsInserted, this, &TMD5Form::FitResultColumn);
    ApplyListFont(ui->Liste->font());
    KeepLastColumnWhole(ui->Liste); // a digest is never shown cut
    ShowCellNotes(ui->Liste);

    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);

    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting a file

    SetUpFontDialog();

    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &TMD5Form::TimerTimer);

    Controller->setObjectName(QStringLiteral("Controller"));
    connect(Controller, &TListController::RowsChanged, this, &TMD5Form::FillListeItems);
    connect(Controller, &TListController::ProgressMade, this, &TMD5Form::ShowProgress);
    connect(Controller, &TListController::CheckStarted, ui->Pruefergebnis, &QWidget::hide);
    connect(Controller, &TListController::WorkStarted, this, &TMD5Form::WorkStarted);
    connect(Controller, &TListController::SearchStarted, this, &TMD5Form::ShowSearch);
    connect(Controller, &TListController::WorkEnded, this, &TMD5Form::WorkEnded);
    connect(Controller, &TListController::SummaryChanged, this, &TMD5Form::ShowSummary);
    connect(Controller, &TListController::CheckFailed, this, &TMD5Form::ShowMessage);
    connect(Controller, &TListController::AlgorithmChanged, this, [this] {
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    });
    ProgressDelay->setSingleShot(true);
    ProgressDelay->setInterval(400);
    connect(ProgressDelay, &QTimer::timeout, this, [this] { ShowProgressStrip(Controller->Working()); });
    ShowWorking(false);

    for (const HashAlgorithm& algorithm : HashCatalogue())
        ui->Verfahren->addItem(PathString(algorithm.Name));
    connect(ui->Verfahren, &QComboBox::currentIndexChanged, this, &TMD5Form::AlgorithmChosen);
    connect(ui->BPruefen, &QPushButton::clicked, this, &TMD5Form::BPruefenClick);
    ui->Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Liste, &QWidget::customContextMenuRequested, this, &TMD5Form::ShowListMenu);
    ui->Pruefergebnis->setAutoFillBackground(true); // covers the frame's line, as a caption does
    ShowSummary();

    connect(ui->BAbbrechen, &QPushButton::clicked, Controller, &TListController::Stop);
    connect(ui->BEnde, &QPushButton::clicked, this, &TMD5Form::BEndeClick);
    connect(ui->BCalc, &QPushButton::clicked, this, &TMD5Form::BCalcClick);
    connect(ui->BSave, &QPushButton::clicked, this, &TMD5Form::BSaveClick);
    connect(ui->BSchrift, &QPushButton::clicked, this, &TMD5Form::BSchriftClick);
    // A radio button reports the click when it becomes checked (also when set
    // from the program); the one unchecked at the same time reports nothing.
    // The check box reports every toggle.
    connect(ui->RGross, &QRadioButton::toggled, this, [this](bool checked) { if (checked) RGrossClick(); });
    connect(ui->RKlein, &QRadioButton::toggled, this, [this](bool checked) { if (checked) RGrossClick(); });
    connect(ui->CGruppe, &QCheckBox::toggled, this, [this](bool) { RGrossClick(); });

    // Key preview: the window sees key presses before the focused control.
    // The dialogs are windows of their own and keep their keys.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->window() == this)
            child->installEventFilter(this);
    installEventFilter(this); // and the window itself, when no control has the focus
}

TMD5Form::~TMD5Form() = default;

ShortText TMD5Form::Setting(const ShortText& name)
{
    return RegIni ? ReadSetting(*RegIni, name, ShortText()) : ShortText();
}

void TMD5Form::Remember(const ShortText& name, const ShortText& value)
{
    if (RegIni)
        WriteSetting(*RegIni, name, value);
}

void TMD5Form::RememberFolder(const ShortText& name, const QString& fileName)
{
    // A folder longer than a setting's 255 characters, cut there, would name
    // no folder. So the folder is taken from the path's first 256 characters:
    // the file's own folder when it fits, else the deepest one above it that
    // does, always ending at a separator.
    const std::string path = PathBytes(fileName);
    const std::string_view fitting = std::string_view(path).substr(0, ShortText::capacity + 1);
    Remember(name, StripTrailingBackslash(FolderPart(fitting)));
}

void TMD5Form::StartInRememberedFolder(TFileDialog& dialog, const ShortText& name)
{
    const std::string folder = TrimText(Setting(name));
    if (!folder.empty())
        dialog.setDirectory(PathString(folder));
}

bool TMD5Form::event(QEvent* event)
{
    // Set up when the window is first shown, not when it first gets the focus:
    // without a window manager, on a desktop that prevents focus stealing or
    // used by mouse alone, that may come late or never, and the remembered
    // options would not be shown nor anything stored.
    if (event->type() == QEvent::Show)
        SetUp();
    return QWidget::event(event);
}

void TMD5Form::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

bool TMD5Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
        // Return and Enter press the focused button, as Space does, as every
        // Windows and KDE button does. (Qt leaves that to auto-default
        // buttons, whose frame would change the window's look.)
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMD5Form::SetUp()
{
    if (!FirstShow)
        return;
    FirstShow = false;
    StartDir = PathBytes(QDir::currentPath());
    RegIni = std::make_unique<TStRegIni>("C_USERS", true);
    RegIni->SetCurSubKey("Software\\Morvelan");
    RestorePlace(); // before the window appears, so it does not jump
    Timer->start();
}

void TMD5Form::TimerTimer()
{
    Timer->stop();
    // Setting a mark rebuilds the list, as a click would.
    ui->CGruppe->setChecked(IsOn(Setting("MD5Gruppe")));
    if (IsOn(Setting("MD5Klein"))) {
        ui->RGross->setChecked(false);
        ui->RKlein->setChecked(true);
    }
    RestoreListFont();
    // A list made before the tick (a check chosen at once) keeps the
    // algorithm its digests are of: a change now would digest it anew.
    if (Controller->Session().RowCount() == 0 && !Controller->Working()) {
        const std::string_view algorithm = AlgorithmName(AlgorithmNamed(TrimText(Setting("MD5Verfahren"))));
        ui->Verfahren->setCurrentText(PathString(algorithm));
    }
    if (!ItemsOnStart.empty())
        OpenItems(std::exchange(ItemsOnStart, {}));
}

void TMD5Form::FormClose()
{
    // Work still running ends here; the program waits for no file.
    Controller->StopServices();
    // Until the timer tick has restored the remembered options, the marks on
    // screen are the layout's, not the user's: storing them would overwrite
    // the remembered ones.
    if (!Timer->isActive()) {
        Remember("MD5Klein", ui->RKlein->isChecked() ? "1" : "0");
        Remember("MD5Gruppe", ui->CGruppe->isChecked() ? "1" : "0");
        Remember("MD5Verfahren", AlgorithmName(Controller->Session().Algorithm()));
        RememberPlace();
    }
    RegIni.reset();
    QDir::setCurrent(PathString(StartDir.view())); // a failure is of no consequence
}

bool TMD5Form::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_V && (shift & Qt::ControlModifier)) {
        PasteDigest();
        return true;
    }
    if (key == Qt::Key_C && (shift & Qt::ControlModifier)) {
        CopyRows();
        return true;
    }
    if (key == Qt::Key_F5) {
        Controller->DigestAgain();
        return true;
    }
    // Escape stops running work first; else it closes the window, whatever
    // the modifiers.
    if (key != Qt::Key_Escape)
        return false;
    if (Controller->Working())
        Controller->Stop();
    else
        close();
    return true;
}

void TMD5Form::BEndeClick()
{
    close();
}

void TMD5Form::BCalcClick()
{
    OpenDialog->setWindowTitle(QStringLiteral("Dateien auswählen"));
    // "*.*" means every file on the system this layout comes from; here it
    // would hide names without a dot, so the filter matches "*" and only its
    // label keeps the familiar pattern.
    OpenDialog->setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog->setNameFilter(QStringLiteral("Alle Dateien (*.*) (*)"));
    OpenDialog->selectFile(QStringLiteral("*.*"));
    StartInRememberedFolder(*OpenDialog, "MD5LoadPath");
    if (OpenDialog->exec() != QDialog::Accepted)
        return;
    FillListe();
    RememberFolder("MD5LoadPath", OpenDialog->FileName());
}

void TMD5Form::FillListe()
{
    std::vector<GatheredFile> files;
    for (const QString& file : OpenDialog->Files()) {
        std::string path = PathBytes(file); // opened by its whole path
        const std::string name(FileNamePart(path));
        files.push_back({std::move(path), name});
    }
    Controller->OpenFiles(files);
}

void TMD5Form::FillListeItems(RowSpan changed)
{
    // The cells are made from the session's rows when they are drawn: a
    // million rows cost what the session keeps of them, and no more.
    Model->Refresh(changed);
}

void TMD5Form::RGrossClick()
{
    Model->SetStyle(DigestStyle{ui->RKlein->isChecked(), ui->CGruppe->isChecked()});
}

void TMD5Form::AlgorithmChosen()
{
    const auto index = static_cast<std::size_t>(std::max(ui->Verfahren->currentIndex(), 0));
    const HashAlgorithmId chosen = HashCatalogue()[std::min(index, HashCatalogue().size() - 1)].Id;
    Controller->ChooseAlgorithm(chosen);
}

void TMD5Form::ShowAlgorithm()
{
    Model->Refresh();
    const QString name = PathString(AlgorithmName(Controller->Session().Algorithm()));
    if (ui->Verfahren->currentText() != name)
        ui->Verfahren->setCurrentText(name);
}
