# The two commands a player or developer needs on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, assembles the run folder and starts the game
#   make test   installs what is missing, builds and runs every test under a virtual screen
BUILD ?= build
JOBS  ?= $(shell nproc)
XVFB  := xvfb-run -a -s "-screen 0 1280x720x24"

.PHONY: play test game build setup bench asan soak memcheck deb clean

setup:
	./tools/setup.sh

# A player's build leaves out the tests and benchmarks; the developer's has everything.
game:
	./tools/setup.sh game
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANTA_TESTS=OFF -DSANTA_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANTA_TESTS=ON -DSANTA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

play: game
	cd $(BUILD)/run && ./silent-santa

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

bench: build
	cd $(BUILD) && $(XVFB) ./bench/run_benchmarks

asan: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANTA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(XVFB) ctest --output-on-failure -j $(JOBS)

# Long runs kept out of the test suite: 100,000 ticks of random play in the sanitizer build,
# and valgrind's memcheck on a short real run. Each prints its findings.
soak: setup
	./tools/release/soak.sh

memcheck: setup
	./tools/release/memcheck.sh

# The Debian package, silent-santa_<version>_<arch>.deb in $(BUILD)/.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-memcheck
