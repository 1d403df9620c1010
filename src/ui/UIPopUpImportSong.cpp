/*
 * Turns a song file of the player's into a playable song without blocking the screen.
 * OnButtonImport checks the path, fills a Job and starts a worker thread that runs
 * SongFileImport::Prepare. The worker never touches the popup: it posts to the main thread, where
 * OnProgress moves the bar and OnPrepared stores the song and reports the result. While an import
 * runs, the buttons are off and the popup refuses to close.
 */
#include "ui/UIPopUpImportSong.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/EventDispatcher.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "songimport/SongFileImport.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

using L = ScriptLocalization;

using SongImport::SongFileImport;

// What the worker shares with the popup. The popup forgets it when it goes (on the main thread,
// as every read of it there is), so work posted after that finds no one to tell.
struct UIPopUpImportSong::Job {
    std::filesystem::path file;
    SongImport::AudioChartMaker::Options options;
    UIPopUpImportSong* popup = nullptr;  // main thread only
    // The worker writes these results; the main thread reads them only after OnPrepared has joined
    // the thread.
    bool ok = false;
    SongFileImport::Prepared prepared;
    SongFileImport::Failure failure;
};

namespace {

constexpr Platform::Color kChosen{0.98f, 0.33f, 0.56f, 1};
constexpr Platform::Color kNotChosen{0.29f, 0.26f, 0.48f, 1};
constexpr Platform::Color kStatus{0.85f, 0.83f, 0.96f, 1};
constexpr Platform::Color kRefusal{1.0f, 0.55f, 0.45f, 1};

}  // namespace

// Cuts blanks from both ends, then one pair of matching quotes, as pasted paths often have them:
// '/music/my song.mp3' in quotes loses the quotes but keeps the inner space. Blanks just inside
// the quotes stay.
std::string UIPopUpImportSong::CleanPath(std::string typed) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!typed.empty() && blank(typed.back())) typed.pop_back();
    std::size_t first = 0;
    while (first < typed.size() && blank(typed[first])) ++first;
    typed.erase(0, first);
    // The length test keeps a lone quote from counting as both ends of a pair.
    if (typed.size() >= 2 && (typed.front() == '"' || typed.front() == '\'') && typed.back() == typed.front())
        typed = typed.substr(1, typed.size() - 2);
    return typed;
}

void UIPopUpImportSong::OnCreated() {
    UIPopUp::OnCreated();
    // The order has to match m_btnDifficulty and the values of Difficulty, since UpdateView
    // compares the chosen value with the button's index.
    const Difficulty kinds[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
    for (std::size_t i = 0; i < m_btnDifficulty.size(); ++i)
        if (m_btnDifficulty[i] != nullptr)
            m_btnDifficulty[i]->AddListener([this, d = kinds[i]] { OnButtonDifficulty(d); });
    if (m_btnImport != nullptr) m_btnImport->AddListener([this] { OnButtonImport(); });
    if (m_inputPath != nullptr) {
        m_inputPath->placeholder = L::Get("IMPORT_SONG_PATH");
        m_inputPath->onEndEdit = [this](const std::string&) { UpdateView(); };
    }
}

void UIPopUpImportSong::UpdateView() {
    const bool busy = IsImporting();
    for (std::size_t i = 0; i < m_btnDifficulty.size(); ++i) {
        Platform::Button* button = m_btnDifficulty[i];
        if (button == nullptr) continue;
        button->interactable = !busy;
        if (auto* image = button->GetNode().GetComponent<Platform::Image>())
            image->color = static_cast<std::size_t>(m_difficulty) == i ? kChosen : kNotChosen;
    }
    // Import and Close wait, dimmed, while the song is being made.
    for (Platform::Button* button : {m_btnImport, m_btnClosePopUp}) {
        if (button == nullptr) continue;
        button->interactable = !busy;
        if (auto* image = button->GetNode().GetComponent<Platform::Image>()) {
            image->color.a = busy ? 0.4f : 1.0f;
            // The lower gradient colour has its own alpha, so it has to follow for the whole
            // button to dim.
            image->gradientBottom.a = image->color.a;
        }
    }
    if (m_objProgress != nullptr) m_objProgress->SetActive(busy);
    if (m_imgProgressFill != nullptr) m_imgProgressFill->SetFillAmount(static_cast<float>(m_progress));
}

// Refuses every way of closing during an import, the back key included. OnPrepared therefore has
// to let go of the job before it closes the popup.
void UIPopUpImportSong::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (IsImporting()) return;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

void UIPopUpImportSong::OnButtonDifficulty(Difficulty difficulty) {
    if (IsImporting()) return;
    if (UIPopUpManager* popups = UIPopUpManager::Instance()) popups->PlayButtonSound();
    m_difficulty = difficulty;
    UpdateView();
}

void UIPopUpImportSong::ShowStatus(const std::string& text, bool refusal) {
    if (m_txtStatus == nullptr) return;
    m_txtStatus->text = text;
    m_txtStatus->color = refusal ? kRefusal : kStatus;
}

void UIPopUpImportSong::OnButtonImport() {
    if (IsImporting()) return;
    if (UIPopUpManager* popups = UIPopUpManager::Instance()) popups->PlayButtonSound();
    if (Platform::InputField* focused = Platform::InputField::Focused()) focused->DeactivateInputField();
    const std::string path = CleanPath(m_inputPath != nullptr ? m_inputPath->GetText() : std::string());
    if (path.empty()) {
        ShowStatus(L::Get("IMPORT_SONG_NO_PATH"), true);
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    if (m_worker.joinable()) m_worker.join();
    auto job = std::make_shared<Job>();
    job->file = path;
    job->popup = this;
    job->options.difficulty = m_difficulty;
    // The song is named after the file without its last extension: demo.live.mp3 becomes
    // demo.live.
    job->options.name = job->file.stem().string();
    job->options.gun = SongFileImport::GunLimits();
    // Set before OnProgress, which does nothing unless an import is running.
    m_job = job;
    m_progress = 0;
    OnProgress(static_cast<int>(SongFileImport::Stage::Decoding), 0);
    // The thread holds its own reference to the job, as does each piece of posted work, so the job
    // stays alive even after the popup has dropped it.
    m_worker = std::thread([job] {
        // Progress goes to the main thread only when the bar would move.
        int shown = -1;
        // Shares of 0.421 and 0.424 both round to 42, so only the first is posted. Starting from
        // -1 lets a first report of 0 through. The counter is used on the worker alone; the posted
        // work takes copies of the stage and share.
        auto progress = [job, &shown](SongFileImport::Stage stage, double share) {
            const int percent = static_cast<int>(std::lround(share * 100));
            if (percent == shown) return;
            shown = percent;
            Platform::MainThreadQueue::Post([job, stage, share] {
                if (job->popup != nullptr) job->popup->OnProgress(static_cast<int>(stage), share);
            });
        };
        job->ok = SongFileImport::Prepare(job->file, job->options, job->prepared, job->failure, progress);
        Platform::MainThreadQueue::Post([job] {
            if (job->popup != nullptr) job->popup->OnPrepared(job);
        });
    });
}

void UIPopUpImportSong::OnProgress(int stage, double share) {
    if (!IsImporting()) return;
    m_progress = share;
    static const char* const kTerms[] = {"IMPORT_SONG_DECODING", "IMPORT_SONG_ANALYSING",
                                         "IMPORT_SONG_CHARTING", "IMPORT_SONG_ENCODING",
                                         "IMPORT_SONG_STORING",  "IMPORT_SONG_STORING"};
    // The stage is the index into the table, held to its six entries. Stage 1 with a share of 0.42
    // fills the text with the analysing term and 42.
    const auto at = static_cast<std::size_t>(std::clamp(stage, 0, 5));
    ShowStatus(L::Fill(L::Fill(L::Get("IMPORT_SONG_PROGRESS"), "{0}", L::Get(kTerms[at])), "{1}",
                       std::to_string(static_cast<int>(std::lround(share * 100)))),
               false);
    UpdateView();
}

void UIPopUpImportSong::OnPrepared(const std::shared_ptr<Job>& job) {
    // Work posted for a job that is no longer the current one is dropped.
    if (job != m_job) return;
    // Posting this call was the worker's last step, so the wait is short.
    if (m_worker.joinable()) m_worker.join();
    std::optional<SongDataModel> song;
    if (job->ok) {
        // Runs only if the preparation succeeded. It can fail in its turn, and it reports through
        // the same failure, so one refusal message below serves both cases.
        song = SongFileImport::Store(job->prepared, job->failure);
    }
    // Ends the import before UpdateView and ClosePopUp, which would otherwise keep the buttons off
    // and the popup open. The job itself lives on through the caller's reference and is still read
    // below.
    m_job = nullptr;
    m_progress = song ? 1.0 : 0.0;
    UpdateView();
    if (!song) {
        ShowStatus(L::Fill(L::Get("IMPORT_SONG_REFUSED"), "{0}", job->failure.reason), true);
        return;
    }
    ShowStatus("", false);
    // Cleared without a notification, so no change handler of the field runs for it.
    if (m_inputPath != nullptr) m_inputPath->SetTextWithoutNotify("");
    EventDispatcher::Instance().PostEvent(QFEventID::ListSongRefresh, {});
    const SongDataModel made = *song;
    const std::string summary = SongFileImport::Summary(job->prepared);
    // The popup closes before OnImported and the notification, so whatever they open does not come
    // up beneath it.
    ClosePopUp(false, false);
    if (OnImported) OnImported(made);
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(
            L::Get("IMPORT_SONG_DONE_TITLE"),
            L::Fill(L::Fill(L::Get("IMPORT_SONG_DONE"), "{0}", made.Name), "{1}", summary), {});
}

void UIPopUpImportSong::OnDestroy() {
    // Cut off before the join, so progress or results still queued find a null popup. The join is
    // needed because destroying a joinable std::thread ends the program.
    if (m_job != nullptr) m_job->popup = nullptr;
    m_job = nullptr;
    // The worker only reads the player's file and writes its own results: it is waited for, not
    // stopped half way.
    if (m_worker.joinable()) m_worker.join();
}

}  // namespace Quillfen
