#include "md50.h"

#include "algorithmnames.h"
#include "checksumread.h"
#include "listcell.h"
#include "digestjob.h"
#include "filedialog.h"
#include "gatherjob.h"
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

ShortText GroupDigest(const ShortText& text)
{
    std::string_view rest = text.view();
    ShortText result;
    while (!rest.empty()) {
        const std::string_view block = rest.substr(0, 4);
        result = result.str() + std::string(block) + ' ';
        rest.remove_prefix(block.size());
    }
    return ShortText(TrimText(result.view()));
}

TMD5Form::TMD5Form(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TMD5Form>()),
      OpenDialog(new TFileDialog(this)),
      SaveDialog(new TFileDialog(this)),
      FontDialog(new QFontDialog(this)),
      Timer(new QTimer(this)),
      Job(new TDigestJob(this)),
      Gatherer(new TGatherJob(this)),
      Anchors(LaidOutSize),
      ProgressDelay(new QTimer(this)),
      Algorithm(MD5AlgorithmId)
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

    // The selection stays visible while the list has no focus.
    QPalette listPalette = ui->Liste->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    ui->Liste->setPalette(listPalette);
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

    Job->setObjectName(QStringLiteral("Job"));
    connect(Job, &TDigestJob::FilesDone, this, &TMD5Form::FilesDone);
    connect(Job, &TDigestJob::ProgressMade, this, &TMD5Form::ShowProgress);
    connect(Job, &TDigestJob::Finished, this, &TMD5Form::DigestsFinished);
    Gatherer->setObjectName(QStringLiteral("Gatherer"));
    connect(Gatherer, &TGatherJob::Gathered, this, &TMD5Form::ItemsGathered);
    ProgressDelay->setSingleShot(true);
    ProgressDelay->setInterval(400);
    connect(ProgressDelay, &QTimer::timeout, this, [this] { ShowProgressStrip(Working()); });
    ShowWorking(false);

    for (const HashAlgorithm& algorithm : HashCatalogue())
        ui->Verfahren->addItem(PathString(algorithm.Name));
    connect(ui->Verfahren, &QComboBox::currentIndexChanged, this, &TMD5Form::AlgorithmChosen);
    connect(ui->BPruefen, &QPushButton::clicked, this, &TMD5Form::BPruefenClick);
    ui->Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Liste, &QWidget::customContextMenuRequested, this, &TMD5Form::ShowListMenu);
    ui->Pruefergebnis->setAutoFillBackground(true); // covers the frame's line, as a caption does
    ShowSummary();

    connect(ui->BAbbrechen, &QPushButton::clicked, this, &TMD5Form::StopDigests);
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
    const std::string_view algorithm = AlgorithmName(AlgorithmNamed(TrimText(Setting("MD5Verfahren"))));
    ui->Verfahren->setCurrentText(PathString(algorithm));
    if (!ItemsOnStart.empty())
        OpenItems(std::exchange(ItemsOnStart, {}));
}

void TMD5Form::FormClose()
{
    // Work still running ends here; the program waits for no file.
    Job->Stop();
    Gatherer->Stop();
    if (ChecksumRead != nullptr)
        ChecksumRead->Stop();
    // Until the timer tick has restored the remembered options, the marks on
    // screen are the layout's, not the user's: storing them would overwrite
    // the remembered ones.
    if (!Timer->isActive()) {
        Remember("MD5Klein", ui->RKlein->isChecked() ? "1" : "0");
        Remember("MD5Gruppe", ui->CGruppe->isChecked() ? "1" : "0");
        Remember("MD5Verfahren", AlgorithmName(Algorithm));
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
        DigestAgain();
        return true;
    }
    // Escape stops running work first; else it closes the window, whatever
    // the modifiers.
    if (key != Qt::Key_Escape)
        return false;
    if (Working())
        StopDigests();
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
    StartDigests(files);
}

void TMD5Form::FillListeItems(std::string_view name, std::string_view digest)
{
    const int row = ui->Liste->rowCount();
    ui->Liste->insertRow(row);
    // Each cell keeps the text's bytes too, so the result file gets the file
    // name exactly as the file system spells it.
    for (int column = 0; column <= DigestColumn(); ++column) {
        auto* item = new QTableWidgetItem;
        SetCellText(*item, column == 0 ? name : column == DigestColumn() ? digest : std::string_view());
        ui->Liste->setItem(row, column, item);
    }
    // A long name is elided in its column; its tool tip shows it whole.
    ui->Liste->item(row, 0)->setToolTip(ui->Liste->item(row, 0)->text());
}

void TMD5Form::RGrossClick()
{
    ShowAllRows();
}

void TMD5Form::AlgorithmChosen()
{
    const auto index = static_cast<std::size_t>(std::max(ui->Verfahren->currentIndex(), 0));
    const HashAlgorithmId chosen = HashCatalogue()[std::min(index, HashCatalogue().size() - 1)].Id;
    if (chosen == Algorithm)
        return;
    Algorithm = chosen;
    ShowAlgorithm();
    // A pasted digest belongs to the digests it was compared with; the rows
    // of a checksum file keep the algorithm their lines name.
    PastedDigest.clear();
    bool changed = false;
    for (ListedFile& file : Listed) {
        if (Checked)
            continue;
        file.expected = false;
        file.algorithm = Algorithm;
        changed = true;
    }
    if (!Checked)
        ShowResultColumn(false);
    if (changed)
        DigestAgain();
}

void TMD5Form::ShowAlgorithm()
{
    const QString name = PathString(AlgorithmName(Algorithm));
    ui->Liste->horizontalHeaderItem(DigestColumn())->setText(name + QStringLiteral(" Hashwert"));
    if (ui->Verfahren->currentText() != name)
        ui->Verfahren->setCurrentText(name);
}
