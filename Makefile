# With the Debian packages in place (make setup, or ./play.sh and ./test.sh, which install them):
#   make play     builds, assembles the run folder and starts the game
#   make test     builds and runs every test under a virtual screen
#   make assets   remakes every committed asset from its source under tools/
# No target but setup installs anything.
BUILD  ?= build
DEB_BUILD ?= build-deb
JOBS   ?= $(shell nproc)
XVFB   := xvfb-run -a -s "-screen 0 1280x720x24"
# Debian's own python3, which has Pillow; OUT is the folder the assets are written under,
# laid out like the repository.
PYTHON := /usr/bin/python3
OUT    ?= .

.PHONY: play test game build setup assets bench asan soak memcheck deb clean

setup:
	./tools/setup.sh

# A player's build leaves out the tests and benchmarks; the developer's has everything.
game:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANTA_TESTS=OFF -DSANTA_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANTA_TESTS=ON -DSANTA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

play: game
	cd $(BUILD)/run && ./silent-santa

# Tests labelled realtime play sound or run the game against the clock on a shared machine:
# only they get a second chance.
test: build
	cd $(BUILD) || exit 1; status=0; \
	$(XVFB) ctest --output-on-failure -j $(JOBS) -LE realtime || status=1; \
	$(XVFB) ctest --output-on-failure -j $(JOBS) -L realtime --repeat until-pass:2 || status=1; \
	exit $$status

assets:
	$(PYTHON) tools/art/make_sprites.py --out $(OUT)
	$(PYTHON) tools/level/generate.py --out $(OUT)
	$(PYTHON) tools/audio/make_music.py --out $(OUT)
	$(PYTHON) tools/audio/make_effects.py --out $(OUT)

bench: build
	cd $(BUILD) && $(XVFB) ./bench/run_benchmarks

asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANTA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(XVFB) ctest --output-on-failure -j $(JOBS)

# Long runs kept out of the test suite: 100,000 ticks of random play in the sanitizer build,
# and valgrind's memcheck on a short real run. Each prints its findings.
soak:
	./tools/release/soak.sh

memcheck:
	./tools/release/memcheck.sh

# The Debian package, silent-santa_<version>_<arch>.deb in $(DEB_BUILD)/: the game alone, built
# in a folder of its own, so a package build needs neither GoogleTest nor the benchmark library.
deb:
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DSANTA_TESTS=OFF -DSANTA_BENCH=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(DEB_BUILD) build-asan build-memcheck
