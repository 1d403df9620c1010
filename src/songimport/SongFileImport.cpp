/*
 * Turns a music file into a stored song in two steps joined by a Prepared value. Prepare decodes
 * the file to samples, has a chart made from them and then encodes the music; Store checks that
 * chart again and adds it to the catalogue with the encoded music. Both fill a Failure and stop at
 * the first step that fails, so Store needs a Prepared from a successful Prepare.
 */
#include "songimport/SongFileImport.h"

#include <cstdio>

#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/LocalSongCatalogue.h"

namespace Quillfen::SongImport {

const char* SongFileImport::StageName(Stage stage) {
    switch (stage) {
        case Stage::Decoding:
            return "decoding";
        case Stage::Analysing:
            return "analysing";
        case Stage::Charting:
            return "charting";
        case Stage::Encoding:
            return "encoding";
        case Stage::Storing:
            return "storing";
        case Stage::Done:
            break;
    }
    return "done";
}

bool SongFileImport::Prepare(const std::filesystem::path& file, const AudioChartMaker::Options& options,
                             Prepared& out, Failure& failure, const Progress& progress) {
    auto report = [&](Stage stage, double share) {
        if (progress) progress(stage, share);
    };
    // Returns false so that a failing step can fill the failure and leave Prepare in one
    // statement.
    auto refuse = [&](const Platform::AudioError& error) {
        failure.reason = error.Message;
        failure.code = error.Type == Platform::AudioError::Kind::CannotRead ? 1 : 2;
        return false;
    };
    report(Stage::Decoding, 0);
    // Built locally and moved to the caller only at the end, so a failed run leaves out as it was.
    Prepared p;
    p.options = options;
    {
        Platform::MusicFileDecoder::Pcm pcm;
        if (Platform::AudioError error = Platform::MusicFileDecoder::Decode(file, pcm)) return refuse(error);
        std::string error;
        if (!AudioChartMaker::Chart(
                pcm.interleaved, pcm.channels, pcm.sampleRate, options, p.made, error, [&](double share) {
                    // The chart maker's own 0..1 is fitted between decoding and encoding: 0 gives
                    // 0.2, 0.5 gives 0.5, and 1 gives 0.8, where the encoding stage takes over.
                    report(share < 0.7 ? Stage::Analysing : Stage::Charting, 0.2 + 0.6 * share);
                })) {
            failure.reason = error;
            failure.code = 2;
            return false;
        }
    }  // the samples go: the encoder decodes again as it goes
    report(Stage::Encoding, 0.8);
    if (Platform::AudioError error = Platform::MusicFileDecoder::ToOggVorbis(file, p.ogg, p.format))
        return refuse(error);
    out = std::move(p);
    return true;
}

std::optional<SongDataModel> SongFileImport::Store(Prepared& prepared, Failure& failure,
                                                   const Progress& progress) {
    if (progress) progress(Stage::Storing, 0.95);
    std::string error;
    // Comes before the catalogue is loaded, so a refused chart never reaches it.
    if (!AudioChartMaker::Verify(prepared.made, prepared.options, error)) {
        failure = {error, 2};
        return std::nullopt;
    }
    LocalSongCatalogue catalogue;
    if (!catalogue.Load(&error)) {
        failure = {error, 2};
        return std::nullopt;
    }
    auto song = catalogue.Add(prepared.made.imported.song.SongName, "", prepared.made.imported.text,
                              prepared.ogg, error);
    if (!song) {
        failure = {error, 1};
        return std::nullopt;
    }
    if (progress) progress(Stage::Done, 1);
    return song;
}

Corvala::ClearabilityVerifier::Limits SongFileImport::GunLimits(float roadSpeed) {
    Corvala::ClearabilityVerifier::Limits gun;
    gun.roadSpeed = roadSpeed;
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    gun.gunSpeed = Corvala::ClearabilityVerifier::FingerTopSpeed * remote.PlayerSpeed;
    const float range = remote.RangeAddToPlayerPos;
    // A positive range widens the span on both sides: limits of -2 and 2 with a range of 0.5 would
    // give -2.5 and 2.5.
    gun.left = Corvala::TovikConfig::LeftPosLimit - range;
    gun.right = Corvala::TovikConfig::RightPosLimit + range;
    return gun;
}

std::string SongFileImport::Summary(const Prepared& prepared) {
    // This text stays when no beat grid was found; otherwise it is overwritten, a period of 0.5 s
    // giving "120.0 BPM".
    char tempo[32] = "no steady beat";
    if (prepared.made.grid) std::snprintf(tempo, sizeof tempo, "%.1f BPM", prepared.made.grid->Bpm());
    return std::to_string(prepared.made.imported.song.eventList.size()) + " notes, " +
           AudioChartMaker::Name(prepared.options.difficulty) + ", " + tempo + ", from " +
           Platform::MusicFileDecoder::Name(prepared.format);
}

}  // namespace Quillfen::SongImport
