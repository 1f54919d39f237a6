# The two commands: `make run` and `make test`. Everything else is a helper.
QUIVORA_DIR ?= $(HOME)/quivora
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test deps deps-test bench fuzz clean install uninstall
FUZZERS = fuzz_core_parsers fuzz_console_inputs fuzz_forecast_files fuzz_terminal_input
FUZZ_SECONDS ?= 10

run: deps build
	build/quivora --init "$(QUIVORA_DIR)"
	cd "$(QUIVORA_DIR)" && exec "$(CURDIR)/build/quivora"

test: deps-test build-test
	@$(MAKE) --no-print-directory fuzz
	cd build/asan && ctest --output-on-failure -j $(JOBS)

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

bench: deps-test
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUIVORA_TESTS=OFF -DQUIVORA_STATIC=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The program, its data, man page and bash completion under PREFIX (DESTDIR is honoured).
install: deps build
	cmake --install build --prefix "$(PREFIX)"

uninstall:
	@test -f build/install_manifest.txt || { echo "build/install_manifest.txt is missing: nothing was installed from this build"; exit 1; }
	@{ cat build/install_manifest.txt; echo; } | while read -r f; do \
	  [ -z "$$f" ] || { rm -f "$(DESTDIR)$$f" && echo "removed $(DESTDIR)$$f"; }; done
	@rmdir "$(DESTDIR)$(PREFIX)/share/quivora" "$(DESTDIR)$(PREFIX)/share/doc/quivora" 2>/dev/null || true

clean:
	rm -rf build
