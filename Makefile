# The two commands a new player or developer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps play release test asan bench tools content format clean fuzz tsan service-load web-load

deps:
	@scripts/install-deps

RELEASE_CONFIGURE := cmake -S . -B $(RELEASE) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=ON -DQF_BUILD_TOOLS=ON

release: deps
	@$(RELEASE_CONFIGURE) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

play: release
	$(RELEASE)/bin/quillfen $(ARGS)

asan: deps
	@cmake -S . -B $(ASAN) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQF_SANITIZE=ON -DQF_WERROR=ON -DQF_BUILD_TESTS=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

test: asan
	cd $(ASAN) && ctest -j $(JOBS) --output-on-failure --timeout 300

# libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer), FUZZ_SECONDS each,
# FUZZ_JOBS at a time (FUZZ_TARGETS="Chart OggDecoder" for some); fails on any finding (kept in
# build/fuzz/findings). `make test` replays
# the committed corpora of the same targets.
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZ_TARGETS ?=
fuzz: deps
	@cmake -S . -B $(FUZZ) $(CMAKE_COMMON) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_SANITIZE=ON -DQF_FUZZ=ON -DQF_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS)
	@tests/fuzz/run-fuzzers.sh $(FUZZ)/bin $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ) $(FUZZ_TARGETS)

# The audio, network and storage tests under ThreadSanitizer (clang).
TSAN := build/tsan
TSAN_TESTS ?= test_platform_audio|test_audio|test_platform_net|test_platform_storage|test_storage|test_ads
tsan: deps
	@cmake -S . -B $(TSAN) $(CMAKE_COMMON) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQF_TSAN=ON -DQF_BUILD_TESTS=ON >/dev/null
	@cmake --build $(TSAN) -j $(JOBS) --target quillfen $$(echo "$(TSAN_TESTS)" | tr '|' ' ')
	cd $(TSAN) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest -j $(JOBS) --output-on-failure --timeout 300 -L "^($(TSAN_TESTS))$$"

bench: release
	@for b in $(RELEASE)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

tools: release

# 200 clients posting scores and reading a 100,000-entry leaderboard for 60 s, on SQLite and on Redis.
service-load: release
	scripts/service-load $(SECONDS)

# 50 clients reading a song's leaderboard page (the first, and one deep in) while the song holds
# 100,000 entries, on SQLite and on Redis; p50 and p99 per page.
web-load: release
	scripts/web-load $(SECONDS)

# Regenerates every sound effect and demo song (music and chart) in resources/ and the song list
# in tools/songgen/songs.json, and the theme packages' pictures and descriptions in resources/Theme. The output is the same bytes on every run.
content: deps
	@$(RELEASE_CONFIGURE) >/dev/null
	@cmake --build $(RELEASE) --target songgen -j $(JOBS)
	$(RELEASE)/bin/songgen --resources resources --catalogue tools/songgen/songs.json
	@cmake --build $(RELEASE) --target themegen -j $(JOBS)
	$(RELEASE)/bin/themegen --resources resources

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
