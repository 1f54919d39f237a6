# The two commands: `make run` and `make test`. Everything else is a helper.
# Empty: the program finds your working folder as the installed one does.
QUIVORA_DIR ?=
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test build-clang deps deps-test bench fuzz clean install uninstall deb deb-test
FUZZERS = fuzz_core_parsers fuzz_console_inputs fuzz_forecast_files fuzz_terminal_input
FUZZ_SECONDS ?= 10

# The program looks for its working folder as an installed one does (the
# README's "Where its files live"; a first run sets up the data home), so the
# two always work in the same folder. QUIVORA_DIR=... sets up that folder and
# runs there instead.
run: deps build
ifeq ($(strip $(QUIVORA_DIR)),)
	exec build/quivora
else
	build/quivora --init "$(QUIVORA_DIR)"
	cd "$(QUIVORA_DIR)" && exec "$(CURDIR)/build/quivora"
endif

test: deps-test build-test build-clang
	@$(MAKE) --no-print-directory fuzz
	cd build/asan && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory deb-test

# Each parser's fuzz target runs briefly (libFuzzer, clang), from its seeds in
# tests/fuzz/ and what earlier runs found (build/fuzz/*.corpus).
fuzz: deps-test
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVORA_SANITIZE=ON -DQUIVORA_FUZZ=ON -DQUIVORA_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  exe=$$(find build/fuzz/tests -name $$f -type f | head -n 1); \
	  echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  mkdir -p build/fuzz/$$f.corpus; \
	  "$$exe" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build/fuzz/$$f.corpus tests/fuzz/$$f \
	    2>build/fuzz/$$f.log || { tail -n 30 build/fuzz/$$f.log; exit 1; }; \
	done

deps:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

# A quiet build: no progress lines and no directory messages; warnings and
# errors are still shown in full. No tests and no benchmarks are built.
QUIET_BUILD = -- --no-print-directory -s

build:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIVORA_TESTS=OFF -DQUIVORA_BENCH=OFF -DQUIVORA_STATIC=ON \
	  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF >/dev/null
	@echo "building build/quivora"
	@cmake --build build -j $(JOBS) $(QUIET_BUILD)

build-test:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVORA_SANITIZE=ON -DQUIVORA_BENCH=OFF >/dev/null
	cmake --build build/asan -j $(JOBS)

# The whole tree, tests and benchmarks too, built once with clang 14 as well:
# no sanitizers and no optimisation, since only that it builds is checked
# here (the tests run on the ASan build).
build-clang: deps-test
	cmake -S . -B build/clang -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_BUILD_TYPE=None -DQUIVORA_BENCH=ON >/dev/null
	cmake --build build/clang -j $(JOBS)

bench: deps-test
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUIVORA_TESTS=OFF -DQUIVORA_STATIC=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The program, its data, man page, bash completion and desktop entry under
# PREFIX (DESTDIR is honoured). The install keeps a record of its files in the
# prefix (share/quivora/shipped/installed-files.sha256) and refuses to
# replace one changed since; uninstall removes what that record names and
# keeps every file changed since, whatever was installed elsewhere meanwhile.
install: deps build
	cmake --install build --prefix "$(abspath $(PREFIX))"

uninstall:
	@record="$(DESTDIR)$(abspath $(PREFIX))/share/quivora/shipped/installed-files.sha256"; \
	  [ -f "$$record" ] || { echo "Nothing to uninstall: no record of an install into $(abspath $(PREFIX)) ($$record)"; exit 1; }
	@cmake -DPREFIX="$(abspath $(PREFIX))" -P cmake/install_record.cmake

# The Debian packages, built from a copy of the tree and linted with lintian:
# build/deb/quivora_*.deb and quivora-window_*.deb.
deb: deps-test
	tools/make_deb.sh build/deb $(JOBS)

# The packages built, installed into a scratch root, run and purged. The
# package build skips its own test run here: make test has just run them.
deb-test: deps-test
	DEB_BUILD_OPTIONS=nocheck tools/make_deb.sh build/deb-test $(JOBS)
	sh tests/cli/deb_test.sh build/deb-test

clean:
	rm -rf build
