#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SongDataModel.h"
#include "platform/engine/Math.h"
#include "platform/ui/RecyclingListCell.h"
#include "ui/SongRowRule.h"

namespace Quillfen::Platform {
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIMenuHomeController;
class UIUserController;

// What a row on the result screen asks of it.
struct SongRowResultScreen {
    std::function<void(const SongDataModel&)> showLeaderboardSong;
    // The result screen's flag of the first action after the very first level.
    std::function<bool()> isFirstAction;
};

// One song of a song list: name, author, disc, stars, favourite mark and the controls its price
// and ownership allow (play, unlock by ad, by its coin price or by the configured amount, preview
// with the download's progress, leaderboard). A recycled row gets another song through SetUp.
class UISongListItem : public Platform::RecyclingListCell {
public:
    // A picture of the row, drawn as a two-colour panel.
    struct Paint {
        Platform::Color top;
        Platform::Color bottom;
    };

    Platform::Image* m_imgBG = nullptr;
    std::vector<Paint> m_sprsBG;
    Platform::Image* m_imgCD = nullptr;
    std::vector<Paint> m_sprsCD;
    std::vector<Paint> m_sprsCDTheme;
    Platform::Text* m_txtName = nullptr;
    Platform::Text* m_txtAuthor = nullptr;
    Platform::Node* m_btnPlay = nullptr;
    Platform::Node* m_btnAds = nullptr;
    Platform::Node* m_btnCoin = nullptr;
    Platform::Node* m_btnCoinSub = nullptr;
    Platform::Node* m_btnLeaderboard = nullptr;
    Platform::Node* m_objNotForSale = nullptr;
    Platform::Text* m_txtCoinSub = nullptr;
    Platform::Text* m_txtPriceCoin = nullptr;
    std::array<Platform::Node*, 2> m_objPlaying{};
    Platform::Image* m_imgDownloadingPreview = nullptr;
    Platform::Text* m_txtDownloadingPreview = nullptr;
    std::array<Platform::Text*, 3> m_imgStars{};
    std::array<Platform::Color, 2> m_sprStar{};
    Platform::Text* m_imgFavorite = nullptr;
    std::array<Platform::Color, 2> m_sprFavorite{};
    Platform::Node* m_objFocus = nullptr;

    float m_timeToTracking = 3;

    void SetUp(UIMenuHomeController* homeController, const SongDataModel& song, int index);
    void SetUp(const SongDataModel& song, int index);
    void SetUp(std::shared_ptr<SongRowResultScreen> resultController, const SongDataModel& song, int index);
    void RefreshView();

    void OnButtonPlay();
    void OnButtonUnlockAds();
    void OnButtonBuyCoin();
    void OnButtonBuyCoinSub();
    void OnButtonListening();
    void OnButtonFavorite();
    void OnButtonLeaderboard();
    void OnUpdateListenStatus();
    void OnDownloadProgress(float value);

    void SetFocused(bool focused) override;
    // Enter plays the song when it is owned, else tries its unlock.
    void Submit() override;

    const SongDataModel& Song() const { return m_songData; }
    int Index() const { return m_indexSong; }
    bool IsListening() const { return m_isListening; }
    bool IsDownloading() const { return m_isDownloading; }
    float Progress() const { return m_progressDownloading; }
    float CountTimeDisplay() const { return m_countTimeDisplay; }
    const SongRowControls& Controls() const { return m_controls; }
    // The play type of the screen the row is on ("home", "result" or empty).
    std::string PlayType() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void BuyWithCoins(std::int32_t price);
    void StartSong();
    UIUserController* UserBar() const;

    SongDataModel m_songData;
    int m_indexSong = 0;
    float m_countTimeDisplay = 0;
    bool m_isListening = false;
    bool m_isDownloading = false;
    float m_progressDownloading = 0;
    UIMenuHomeController* m_homeController = nullptr;
    std::shared_ptr<SongRowResultScreen> m_resultController;
    SongRowControls m_controls;
    std::uint64_t m_listenListener = 0;
    // Download progress arrives on other threads; the row may be gone by the time it is handled.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    float m_discAngle = 0;
    // The player asked for this song's preview; it plays once its music is in.
    bool m_wantsPreview = false;
};

}  // namespace Quillfen
