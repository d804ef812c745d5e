# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan

.PHONY: play test bench fuzz soak online-soak deps release asan clean

deps:
	@scripts/install-deps

# The plain Release build that players run; `make test` builds its test suites too.
release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target sixtyfeet sixtyfeet-tool

play: release
	./$(RELEASE_DIR)/sixtyfeet $(ARGS)

# Line tables only (-g1): the sanitizers still name file and line, and the build takes a fifth less.
asan: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIXTYFEET_SANITIZE=ON \
	  -DSIXTYFEET_WERROR=ON -DSIXTYFEET_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)

# Every suite on the sanitizer build, then again on the Release build (a fault that only shows
# without the sanitizers, such as a reused address, must fail here too). The layer checks read
# only the source files, so their result cannot differ between the builds: they run once.
test: asan
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIXTYFEET_TESTS=ON -DSIXTYFEET_WERROR=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@# A first Release run orders its tests by the sanitizer run's times.
	@mkdir -p $(RELEASE_DIR)/Testing/Temporary
	@[ -f $(RELEASE_DIR)/Testing/Temporary/CTestCostData.txt ] || \
	  cp $(TEST_DIR)/Testing/Temporary/CTestCostData.txt $(RELEASE_DIR)/Testing/Temporary/
	cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS) --exclude-regex '^Layers\.'

bench: release
	cmake -S . -B $(RELEASE_DIR) -DSIXTYFEET_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench_*; do echo "== $$b"; $$b || exit 1; done

# Runs every fuzz target for FUZZ_SECONDS (default 60), FUZZ_JOBS of them at once, on a working
# copy of its corpus; new inputs stay in build/fuzz/corpus, the committed seeds in fuzz/corpus
# are only read.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_DIR := build/fuzz
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSIXTYFEET_FUZZ=ON -DSIXTYFEET_TESTS=OFF -DSIXTYFEET_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Plays SOAK_GAMES headless games (default 10,000) across every mode in SOAK_PROCESSES processes
# (at most 8) on the release build, re-scores every game apart from the game's own scoring and
# prints games by mode, stalls, NaN, mismatches and each process's memory.
SOAK_GAMES ?= 10000
SOAK_PROCESSES ?= 8
soak: release
	scripts/soak --games $(SOAK_GAMES) --processes $(SOAK_PROCESSES) --binary $(RELEASE_DIR)/sixtyfeet --out build/soak

clean:
	rm -rf build

# Twenty whole online games between two headless processes through sixtyfeet-rooms, lossless
# and through a relay that loses 10 % of datagrams and delays them 150 ± 30 ms (make test plays
# two lossless ones). Figures on standard output.
ONLINE_GAMES ?= 20
online-soak: asan
	cd $(TEST_DIR) && SIXTYFEET_ONLINE_GAMES=$(ONLINE_GAMES) ./test_online --gtest_filter='OnlineGames.PrivateAndPublic*:OnlineGames.Through*'
