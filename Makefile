# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan

.PHONY: play test bench deps release asan clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIXTYFEET_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

play: release
	./$(RELEASE_DIR)/sixtyfeet $(ARGS)

asan: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIXTYFEET_SANITIZE=ON \
	  -DSIXTYFEET_WERROR=ON -DSIXTYFEET_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
	cmake --build $(TEST_DIR) -j $(JOBS)

test: asan
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: release
	cmake -S . -B $(RELEASE_DIR) -DSIXTYFEET_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build
