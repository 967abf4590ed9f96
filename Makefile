# Set-up, build and test on a Debian machine. `make run` and `make test` install
# whatever is missing first, so they are the only commands a new user needs.

BUILD      ?= build
BUILD_TYPE ?= Release
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# Debian packages the build, the tests, the benchmarks and the window need.
PACKAGES := cmake make g++ pkg-config \
            qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libssl-dev \
            openssl coreutils b3sum xvfb xauth fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra \
            librsvg2-bin desktop-file-utils appstream groff-base fontconfig \
            xxhash cksfv python3

# Extra packages of `make fuzz` (clang's libFuzzer) and `make check-memory`.
FUZZ_PACKAGES   := clang libclang-rt-14-dev
MEMORY_PACKAGES := valgrind

# Extra packages of `make package` (dependencies from the linked libraries,
# the hardening flags, lintian) and of `make check-package` (a clean Debian).
PACKAGE_PACKAGES       := dpkg-dev file lintian
CHECK_PACKAGE_PACKAGES := debootstrap

# Packages only the benchmarks run as peers: md5deep (Debian's hashdeep), and
# GNU time for the command line's peak memory.
BENCH_PACKAGES := hashdeep time

# Packages of `make test-windows`: the mingw-w64 cross compiler (POSIX thread
# model), Wine to run what it builds, and GoogleTest's sources to build for
# Windows.
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest

# Extra packages of `make windows` (what building Qt from Debian's source
# takes, and zip) and of `make check-windows` (the fonts Wine lacks, and the
# tools that drive and photograph the window).
WINDOWS_APP_PACKAGES   := ninja-build dpkg-dev zip
CHECK_WINDOWS_PACKAGES := fonts-wine xdotool imagemagick x11-utils
WINDOWS_APP_BUILD      ?= build-windows-app

# Extra packages of `make windows-installer` (NSIS, and ImageMagick for the
# picture of its welcome page) and of its part of `make check-windows`
# (lnkinfo, which reads the targets of the shortcuts it made).
INSTALLER_PACKAGES       := nsis imagemagick
CHECK_INSTALLER_PACKAGES := liblnk-utils

.PHONY: all deps build test run bench clean fuzz check-memory test-tsan package check-package check-fresh test-windows windows windows-installer check-windows

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); start it from a desktop session."; \
	    exit 1; \
	fi
	./$(BUILD)/app/md5hashwerte

# Each case runs ours and its peer alternately in one process and prints the
# medians of the ratios; ours runs on each block function this CPU offers.
# The many-files cases write their files (up to 2 GiB at a time) into the
# build folder, on the disk, and remove them afterwards.
bench: build
	@echo "== Run 1: every case; OpenSSL uses whatever this CPU offers (SHA extensions, AVX2, ...)"
	./$(BUILD)/bench/bench_hash
	@echo "== Run 2: the SHA cases against OpenSSL's plain 64-bit code (its SSSE3, AVX, AVX2 and SHA-extension paths masked off)"
	OPENSSL_ia32cap='~0x10000A0000000000:0' ./$(BUILD)/bench/bench_hash --benchmark_filter=SHA
	@echo "== Run 3: the SHA cases against OpenSSL without its SHA-extension path, as on a processor without them"
	OPENSSL_ia32cap=':~0x20000000' ./$(BUILD)/bench/bench_hash --benchmark_filter=SHA
	@echo "== Run 3b: the SHA cases against OpenSSL's SSSE3 code (its AVX, AVX2 and SHA-extension paths masked), as on a processor without AVX2"
	OPENSSL_ia32cap='~0x1000000000000000:~0x20000020' ./$(BUILD)/bench/bench_hash --benchmark_filter=SHA
	@echo "== Run 4: whole engine jobs over many files, MD5 and SHA-256, against md5sum and sha256sum, xargs -P2 and openssl dgst"
	./$(BUILD)/bench/bench_many_files $(BUILD)/bench-files
	@echo "== Run 4: whole engine BLAKE3 jobs, one file of 1 GiB in parts and 1,000 files of 1 MiB, against b3sum"
	./$(BUILD)/bench/bench_blake3_engine $(BUILD)/bench-files
	@echo "== Run 4: the command line: whole hashwerte processes against md5sum, sha256sum and md5deep"
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	./$(BUILD)/bench/bench_command_line $(BUILD)/bench-files
	@echo "== Run 5: big lists through the window on the offscreen platform (a million-line SHA256SUMS, a folder of 100,000 files)"
	./$(BUILD)/bench/bench_big_lists $(BUILD)/bench-lists

# Fuzzing: every target of fuzz/ under ASan and UBSan for FUZZ_SECONDS each,
# starting from its seed corpus in fuzz/corpus/<target>; new inputs are kept
# in the build folder, findings (crash-*, leak-*, timeout-*) in its findings/.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_text_helpers fuzz_shorttext fuzz_group_digest fuzz_pad_number \
                fuzz_date_time fuzz_pathparts fuzz_hash fuzz_checksumfile fuzz_md5lanes fuzz_naturalorder \
                fuzz_blake2b fuzz_blake3 fuzz_sha3 fuzz_sha256lanes fuzz_crc32 fuzz_xxh3

fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || { \
	    CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	        -DMD5_FUZZ=ON -DMD5_SANITIZE=ON -DMD5_BUILD_TESTS=OFF -DMD5_BUILD_BENCH=OFF; }
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/findings && \
	    echo "== $$t" && \
	    $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- \
	        $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# Memcheck over every test executable that opens no window; the window's tests
# drive Qt's whole GUI stack and are left to the sanitizer build. The test
# that reads a 4 GiB file is left to the normal runs.
MEMORY_WINDOW_TESTS := test_md50 test_zelc002 test_faults_window
MEMORY_SKIP         := *SparseFileOver4GiB*

check-memory: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(MEMORY_PACKAGES)"
	@for t in $(BUILD)/tests/test_*; do \
	    [ -f "$$t" ] && [ -x "$$t" ] || continue; \
	    case " $(MEMORY_WINDOW_TESTS) " in *" $$(basename $$t) "*) continue;; esac; \
	    echo "== $$(basename $$t)"; \
	    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
	    valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
	        $$t --gtest_brief=1 --gtest_filter="-$(MEMORY_SKIP)" || exit 1; \
	done

# The engine's threads and the file access under ThreadSanitizer: the Qt-free
# layers built in their own folder, and the tests of the units that run
# threads, of the mapped reads, whose way out of a bus error must also get
# past its own signal handler, and of the list session, whose rows' paths the
# engine's threads read. Any data race or lock misuse fails the target.
TSAN_BUILD ?= build-tsan
TSAN_TESTS := test_fileaccess test_mappedfile test_hashengine test_splitdigest test_filegathering test_checksumreader test_hashwerte test_listsession

test-tsan: deps
	@[ -f $(TSAN_BUILD)/CMakeCache.txt ] || \
	    cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMD5_QT=OFF -DMD5_BUILD_BENCH=OFF -DMD5_TSAN=ON
	cmake --build $(TSAN_BUILD) --target $(TSAN_TESTS) -j $(JOBS)
	@for t in $(TSAN_TESTS); do \
	    echo "== $$t"; \
	    LANG=C.UTF-8 LC_ALL=C.UTF-8 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	        $(TSAN_BUILD)/tests/$$t --gtest_brief=1 || exit 1; \
	done

# The Debian package, built apart from the test build with Debian's own
# compiler and linker flags (hardening) and without tests or benchmarks, then
# checked by lintian, which fails it on any error.
PACKAGE_BUILD ?= build-package

package:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(PACKAGE_PACKAGES)"
	@[ -f $(PACKAGE_BUILD)/CMakeCache.txt ] || { \
	    export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	    CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	    cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DMD5_BUILD_TESTS=OFF -DMD5_BUILD_BENCH=OFF; }
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	lintian --fail-on error --info $(PACKAGE_BUILD)/md5hashwerte_*_amd64.deb

# Installs the package in a clean Debian 12 chroot, starts it there under
# Xvfb, and removes it again (slow the first time: debootstrap).
check-package: package
	@$(MAKE) --no-print-directory deps PACKAGES="$(CHECK_PACKAGE_PACKAGES)"
	$(SUDO) packaging/check-package.sh $$(ls -t $(PACKAGE_BUILD)/md5hashwerte_*_amd64.deb | head -n1)

# `make test` as a new user runs it: in a bare Debian 12 chroot that has
# nothing but `make`, on the committed files of HEAD (slow: it installs and
# builds everything).
check-fresh:
	@$(MAKE) --no-print-directory deps PACKAGES="$(CHECK_PACKAGE_PACKAGES) git"
	$(SUDO) tests/check_fresh_debian.sh

# The Qt-free layers (hash, text helpers, platform, settings store) and their
# tests cross-built for 64-bit Windows and run under Wine, in a Wine prefix of
# their own inside the build folder (set up once, about a minute).
WINDOWS_BUILD ?= build-windows
WINDOWS_PREFIX = $(abspath $(WINDOWS_BUILD))/wineprefix

test-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"
	@[ -f $(WINDOWS_BUILD)/CMakeCache.txt ] || \
	    cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake \
	        -DCMAKE_BUILD_TYPE=Release -DMD5_QT=OFF -DMD5_BUILD_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=wine
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@export WINEPREFIX="$(WINDOWS_PREFIX)" WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8; \
	if [ ! -f "$$WINEPREFIX/system.reg" ]; then \
	    echo "Setting up the Wine prefix $$WINEPREFIX"; \
	    wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }; \
	fi; \
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	wineserver -w; exit $$status

# The program for 64-bit Windows: Qt is cross-built from Debian's qt6-base
# source once into ~/.cache/md5hashwerte-windows (MD5_WINDOWS_CACHE), then the
# program is built in $(WINDOWS_APP_BUILD) and packed as $(WINDOWS_APP_BUILD)/md5hashwerte
# and $(WINDOWS_APP_BUILD)/md5hashwerte-windows.zip.
windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(WINDOWS_PACKAGES) $(WINDOWS_APP_PACKAGES)"
	windows/build-app.sh $(WINDOWS_APP_BUILD)

# The installer of the packed program for the current user:
# $(WINDOWS_APP_BUILD)/md5hashwerte-<version>-setup.exe.
windows-installer: windows
	@$(MAKE) --no-print-directory deps PACKAGES="$(INSTALLER_PACKAGES)"
	windows/installer.sh $(WINDOWS_APP_BUILD)

# The window's tests, the packed program and its installer under Wine on Xvfb.
check-windows: windows-installer
	@$(MAKE) --no-print-directory deps PACKAGES="$(CHECK_WINDOWS_PACKAGES) $(CHECK_INSTALLER_PACKAGES)"
	windows/check.sh $(WINDOWS_APP_BUILD)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) $(WINDOWS_APP_BUILD) $(TSAN_BUILD)
