# The two commands a new player or developer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps play release test asan bench tools content format clean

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

bench: release
	@for b in $(RELEASE)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

tools: release

# Regenerates every sound effect and demo song (music and chart) in resources/ and the song list
# in tools/songgen/songs.json. The output is the same bytes on every run.
content: deps
	@$(RELEASE_CONFIGURE) >/dev/null
	@cmake --build $(RELEASE) --target songgen -j $(JOBS)
	$(RELEASE)/bin/songgen --resources resources --catalogue tools/songgen/songs.json

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
