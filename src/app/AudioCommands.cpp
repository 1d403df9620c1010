/*
 * Hooks `audio info` into the CLI11 parser and prints what the Vorbis decoder reports about one
 * file. Parsing only fills a shared string; the subcommand's callback then applies the common
 * options, runs the tool and leaves its result in the caller's exitCode.
 */
#include "app/AudioCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "app/CommandContext.h"
#include "platform/audio/VorbisDecoder.h"

namespace Quillfen::App {

int RunAudioInfo(const std::string& file) {
    Platform::VorbisDecoder decoder;
    Platform::AudioError error = decoder.OpenFile(file);
    if (error) {
        std::fprintf(stderr, "quillfen audio info: %s: %s\n", file.c_str(), error.Message.c_str());
        return error.Type == Platform::AudioError::Kind::CannotRead ? 1 : 2;
    }
    const auto& info = decoder.GetInfo();
    // Multiplying before dividing keeps the fraction of a second: 66150 samples at 44100 Hz give
    // 1500 ms, rounded down to whole milliseconds.
    const auto ms = info.LengthSamples * 1000 / static_cast<uint64_t>(info.SampleRate);
    std::printf("sample rate: %d\nchannels: %d\nlength: %llu ms\nsamples: %llu\n", info.SampleRate,
                info.Channels, static_cast<unsigned long long>(ms),
                static_cast<unsigned long long>(info.LengthSamples));
    return 0;
}

void AddAudioCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    CLI::App* audio = app.add_subcommand("audio", "Audio file tools");
    audio->require_subcommand(1);
    CLI::App* info =
        audio->add_subcommand("info", "Sample rate, channels and exact length of an Ogg Vorbis file");
    // Shared with the callback, which runs after this function has returned; context and exitCode
    // are held by reference and must outlive the parse.
    auto file = std::make_shared<std::string>();
    info->add_option("FILE", *file, "Ogg Vorbis file")->required();
    info->callback([file, &context, &exitCode]() {
        ApplyCommonOptions(context);
        exitCode = RunAudioInfo(*file);
    });
}

}  // namespace Quillfen::App
