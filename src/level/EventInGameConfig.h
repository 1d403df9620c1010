#pragma once

namespace Quillfen::Corvala {

// Identifiers of the level's own events on the string-keyed bus; none carries a payload.
struct EventInGameConfig {
    static constexpr const char* GameDataLoading = "DataLoading";
    static constexpr const char* GameDataIsLoaded = "LoadedData";
    static constexpr const char* StartGame = "StartGame";
    static constexpr const char* CreateCoin = "CreateCoin";
    static constexpr const char* OnGamePause = "GamePause";
    static constexpr const char* SetStateContinue = "SetStateContinue";
    static constexpr const char* OnGameContinue = "GameContinue";
    static constexpr const char* OnchangeNumbOfItem = "OnchangeNumbOfItem";
    static constexpr const char* FirstInitGame = "FirstInitGame";
};

}  // namespace Quillfen::Corvala
