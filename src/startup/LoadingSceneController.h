#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Quillfen::Platform {
struct AsyncLoad;
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The loading scene: runs the work the scene manager holds (for a level, loading the song's
// chart and music with its download), then loads the target scene in the background and opens it
// once it is ready. Shows the percentage on the way, and a failure panel with retry and home when
// the work fails; a running music download can be cancelled.
class LoadingSceneController : public Platform::Component {
public:
    static constexpr const char* PERCENT_STRING = "%";
    static inline float MIN_TIME_LOADING = 0.0f;
    // Only the first loading scene of the process waits at least two seconds.
    static inline bool m_isFirstTimeLoading = false;

    struct Parts {
        Platform::Node* loading = nullptr;         // the loading panel
        Platform::Image* percentFill = nullptr;    // a fill image
        Platform::Text* percentText = nullptr;     // the number
        Platform::Node* loadingFailed = nullptr;   // the failure panel
        Platform::Text* failureReason = nullptr;   // what went wrong, on the failure panel
        Platform::Node* cancelDownload = nullptr;  // shown while a music download runs
    };
    void SetParts(const Parts& parts) { m_parts = parts; }

    void OnButtonReload();
    void OnButtonBack();
    void OnButtonCancelDownload();

    // What the display shows (0 to 1), and whether the failure panel is up.
    float ShownPercent() const { return m_shownPercent; }
    bool IsFailureShown() const;
    const std::string& FailureReason() const { return m_failureReason; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Platform::Routine IELoading();
    void OnLoadFailed(const std::string& reason);
    void OnLoadSuccess();
    void StopListening();

    Parts m_parts;
    float m_timeLoading = 0;
    bool m_isWaitLoadingAction = false;
    bool m_isLoadingDone = false;
    bool m_isShowDownloadPercent = false;
    float m_loadingScenePercent = 0;
    float m_shownPercent = 0;
    std::string m_failureReason;
    std::uint64_t m_failedListener = 0;
    std::uint64_t m_successListener = 0;
    std::uint64_t m_downloadListener = 0;
    bool m_downloading = false;
};

}  // namespace Quillfen
