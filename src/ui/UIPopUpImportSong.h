#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "data/SongDataModel.h"
#include "songimport/AudioChartMaker.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Image;
class InputField;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// Makes one of the player's songs from a music file on their computer: a path, a difficulty, and
// Import. The long part (decoding, the analysis, the Ogg Vorbis copy) runs on a worker thread
// while a bar shows how far it is; what it made comes back through the main thread's queue,
// where the chart is verified and stored in the data folder's songs. A refusal shows its reason
// in the popup; a stored song closes it, and OnImported shows the song in the list.
class UIPopUpImportSong : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_ImportSong";
    using Difficulty = SongImport::AudioChartMaker::Difficulty;

    Platform::Text* m_txtTitle = nullptr;
    Platform::InputField* m_inputPath = nullptr;
    // Easy, normal, hard.
    std::array<Platform::Button*, 3> m_btnDifficulty{};
    Platform::Button* m_btnImport = nullptr;
    // The bar (shown while importing) and its filled part.
    Platform::Node* m_objProgress = nullptr;
    Platform::Image* m_imgProgressFill = nullptr;
    // What is being done, or why the file was refused.
    Platform::Text* m_txtStatus = nullptr;
    // After a song is stored, with it.
    std::function<void(const SongDataModel&)> OnImported;

    void OnCreated() override;
    void UpdateView() override;
    // Refused while a song is being imported: the work would go on unseen.
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    void OnButtonDifficulty(Difficulty difficulty);
    void OnButtonImport();

    bool IsImporting() const { return m_job != nullptr; }
    Difficulty ChosenDifficulty() const { return m_difficulty; }
    double Progress() const { return m_progress; }
    // The path as typed, without the blanks or quotes a copied path brings along.
    static std::string CleanPath(std::string typed);

protected:
    void OnDestroy() override;

private:
    struct Job;
    // stage: a SongFileImport::Stage.
    void OnProgress(int stage, double share);
    void OnProgress(const char* stage, double share);
    void OnPrepared(const std::shared_ptr<Job>& job);
    void ShowStatus(const std::string& text, bool refusal);

    Difficulty m_difficulty = Difficulty::Normal;
    std::shared_ptr<Job> m_job;
    std::thread m_worker;
    double m_progress = 0;
};

}  // namespace Quillfen
