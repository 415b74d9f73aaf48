# Morvane: `make run` installs what is missing, builds and starts the program;
# `make test` installs, builds and runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CTEST_JOBS ?= 2
# CI sets WERROR=ON: a compiler warning fails the build.
WERROR ?= OFF
# Compiler-cache entries do not depend on where the tree was cloned (nor on the build
# folder's path, which debug information would otherwise add to every entry).
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build run test test-sanitize bench install clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	        -DMORVANE_WERROR=$(WERROR); \
	fi

build: configure
	cmake --build $(BUILD_DIR)

run: build
	@if [ -x $(BUILD_DIR)/bin/morvane ]; then \
	    exec $(BUILD_DIR)/bin/morvane; \
	else \
	    exec $(BUILD_DIR)/bin/morvane-cli --help; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(CTEST_JOBS)

# The whole suite again, built with AddressSanitizer and UBSan in a second build folder
# (optimised lightly, so it builds and runs in reasonable time).
SANITIZE_DIR ?= build-sanitize
test-sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	    cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	        -DMORVANE_SANITIZE=ON -DMORVANE_WERROR=$(WERROR) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
	        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"; \
	fi
	cmake --build $(SANITIZE_DIR)
	cd $(SANITIZE_DIR) && \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(CTEST_JOBS)

bench: build
	@bash bench/run-all.sh $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
