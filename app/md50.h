#pragma once

// MD50: the program's window. The user chooses files with "Berechnen"; the list
// shows each file's name and digest (MD5 unless "Verfahren" names another
// algorithm), in upper or lower case and optionally in blocks of four.
// "Prüfen" checks the files a checksum file names against its digests, and a
// digest pasted from the clipboard is compared with the listed ones; the
// result of either stands on each row in words. The files are read by the hashing engine on threads of
// its own, so the window answers all the time: each digest appears as its
// file is done, a strip beside the buttons shows the progress, and Escape or
// "Abbrechen" stops the work. The digests are kept, so a change of an option
// shows them anew at once; F5 reads the listed files again.

#include "edgeanchors.h"
#include "listmodel.h"

#include "engine/checksumfile.h"
#include "engine/results.h"
#include "platform/shorttext.h"
#include "session/listtexts.h"
#include "session/timeleft.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ui {
class TMD5Form;
}
class QFontDialog;
class QTimer;
class TListController;
class TFileDialog;
class TStRegIni;

// Set by the unit's start-up and cleared when the window is first shown, so
// the set-up of the settings runs once per program run.
extern bool FirstShow;

// The window unit's start-up step: registers its pictures and sets
// FirstShow. Runs once, before the application object exists.
void MD50StartUp();

// Gives Qt's own dialogs (files, fonts, questions) their German texts, as the
// window has, whatever the user's language. Needs the application object.
void LoadGermanDialogTexts();

class TMD5Form : public QWidget {
    Q_OBJECT
public:
    explicit TMD5Form(QWidget* parent = nullptr);
    ~TMD5Form() override;

    // The files and folders named on the command line (UTF-8 names): listed
    // and digested as a drop is, as soon as the window has restored the
    // remembered options.
    void OpenOnStart(std::vector<std::string> items);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUp();
    void TimerTimer();
    void FormClose();
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void BEndeClick();
    void BCalcClick();
    void FillListe();
    // Shows the rows the list's work added or changed.
    void FillListeItems(RowSpan changed);
    void RGrossClick();
    // "Verfahren": the listed files digested anew with the chosen algorithm.
    void AlgorithmChosen();
    void ShowAlgorithm();

    // Files in by a drop and the command line (md50_routes.cpp), opened by
    // the controller: a checksum file among the items is checked, else every
    // file they name is listed and digested.
    void OpenItems(std::vector<std::string> items);
    // The strip while folders are searched.
    void ShowSearch();

    // Digests out (md50_copy.cpp): the rows as checksum lines, the digests
    // as shown, and the list's context menu.
    void CopyRows();
    void CopyDigests();
    // The selected rows, or every row when none is selected, in list order.
    std::vector<std::size_t> ChosenRows() const;
    void ShowFileInFolder(int row);

    // The window's size and place (md50_place.cpp).
    void SetUpAnchors();
    void RestorePlace();
    void RememberPlace();

    // The work on the listed files as the window shows it (md50_work.cpp).
    // A reading or a digesting begins, or the work ends.
    void WorkStarted();
    void WorkEnded();
    void ShowProgress(const JobProgress& progress);
    // Makes the commands fit for work running or not.
    void ShowWorking(bool working);
    // Shows or hides the progress bar, its text and "Abbrechen".
    void ShowProgressStrip(bool shown);
    // Checking (md50_check.cpp). "Prüfen": a checksum file chosen and its
    // files listed and digested; the result of each row, and the summary.
    void BPruefenClick();
    // Ctrl+V and the list's menu: compares the digest on the clipboard with
    // the listed ones.
    void PasteDigest();
    void ShowListMenu(const QPoint& position);
    // Gives the result column, when it comes, the width of its widest word.
    void FitResultColumn();
    void ShowSummary();
    void ShowMessage(const QString& text);
    // Gives the message over the list the width its text and the frame allow.
    void FitMessage();

    void BSaveClick();
    void SaveChecksumFile(const std::string& fileName);
    void Speichern(const std::string& fileName);
    void SetUpFontDialog();
    void BSchriftClick();
    void RestoreListFont();
    // Gives the list `font` and rows of its height.
    void ApplyListFont(const QFont& font);

    // The remembered value `name`, or the empty text; and storing one. Both go
    // through the settings wrappers, which never let a store failure through,
    // and do nothing before the store is opened at the first activation.
    ShortText Setting(const ShortText& name);
    void Remember(const ShortText& name, const ShortText& value);
    // Remembers the folder of `fileName` under `name`.
    void RememberFolder(const ShortText& name, const QString& fileName);
    // Makes the folder remembered under `name`, if any, where `dialog` starts.
    void StartInRememberedFolder(TFileDialog& dialog, const ShortText& name);


    std::unique_ptr<Ui::TMD5Form> ui;
    TFileDialog* OpenDialog;
    TFileDialog* SaveDialog;
    QFontDialog* FontDialog;
    QTimer* Timer;
    ShortText StartDir;
    std::unique_ptr<TStRegIni> RegIni;
    TListController* Controller; // the list session and the work on it
    TListModel* Model;           // the session as Liste shows it
    TEdgeAnchors Anchors;
    std::vector<std::string> ItemsOnStart; // the command line's, until the options are restored
    QTimer* ProgressDelay; // shows the progress only for work that lasts
    QElapsedTimer JobClock;
    PaceWindow Pace; // the pace of the work under way, for the time it still takes
};
