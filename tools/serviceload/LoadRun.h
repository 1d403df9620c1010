#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One load run: clients, each on its own keep-alive connection and its own session, that post
// their score for a song or read the song's leaderboard (the 20 highest) as fast as the service
// answers, until the time is up.
struct LoadSettings {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string secret;
    int clients = 200;
    std::chrono::seconds duration{60};
    std::int32_t songID = 1;
    std::int64_t maxScore = 1000;
    double writeShare = 0.5;  // share of requests that post a score
    std::string readPath;     // reads GET this path (a web page) instead of the board's API
};

struct LoadFigures {
    std::uint64_t requests = 0;
    std::uint64_t errors = 0;
    double seconds = 0;
    std::vector<double> readMillis;
    std::vector<double> writeMillis;
    std::map<std::string, std::uint64_t> errorKinds;  // "status 503", "transport: Read", ...
};

class LoadRun {
public:
    static LoadFigures Run(const LoadSettings& settings);
    // Nearest-rank percentile of a list of latencies; sorts it.
    static double Percentile(std::vector<double>& values, double p);
};
