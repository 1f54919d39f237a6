# The two commands: `make run` and `make test`. Everything else is a helper.
QUIVORA_DIR ?= $(HOME)/quivora
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test deps bench clean

run: deps build
	build/quivora --init "$(QUIVORA_DIR)"
	cd "$(QUIVORA_DIR)" && exec "$(CURDIR)/build/quivora"

test: deps build-test
	cd build/asan && ctest --output-on-failure -j $(JOBS)

deps:
	@tools/install-deps.sh

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIVORA_TESTS=OFF >/dev/null
	cmake --build build -j $(JOBS)

build-test:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVORA_SANITIZE=ON -DQUIVORA_BENCH=OFF >/dev/null
	cmake --build build/asan -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUIVORA_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
