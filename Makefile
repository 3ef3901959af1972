# The two commands of the README: `make run` and `make test`; `make package` builds the .deb.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PACKAGE_DIR ?= build-package

.PHONY: all deps configure build run test clean test-sanitize fuzz package bench orca-check

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/tarvello

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# A Release build of the program alone, in its own tree, packed by CPack into
# $(PACKAGE_DIR)/tarvello_<version>_<arch>.deb.
package: deps
	@cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, leaks
# included; any report fails the test that made it.
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTARVELLO_SANITIZE=ON > /dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	$(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j $(JOBS)

# libFuzzer on number text, the settings file, price lists and workbooks, FUZZ_SECONDS each, from the seeds in
# fuzz/corpus with the tokens in fuzz/*.dict; what it learns stays in the build directory,
# a finding too. Not part of `make test`.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = parse_number settings price_list workbook

fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DTARVELLO_FUZZ=ON -DBUILD_TESTING=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$target && \
		$(FUZZ_BUILD_DIR)/fuzz/$${target}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=2 \
			-dict=fuzz/$$target.dict -artifact_prefix=$(FUZZ_BUILD_DIR)/$${target}- \
			$(FUZZ_BUILD_DIR)/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done

# Start-up, keystroke, memory and core benchmarks in a Release tree of their own, side by
# side with the floor window in bench/; prints one table. Not part of `make test`.
BENCH_BUILD_DIR ?= build-bench

bench:
	@scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DTARVELLO_BENCH=ON \
		-DBUILD_TESTING=OFF > /dev/null
	@cmake --build $(BENCH_BUILD_DIR) -j $(JOBS) --target core_bench tarvello_probe tarvello_floor tarvello_floor_selectable \
		tarvello_floor_saving slow_disk tarvello tarvello_list_floor list_window_bench \
		tarvello_workbook_floor tarvello_workbook_read
	xvfb-run -a -s "-screen 0 1280x1024x24" bench/run.py $(BENCH_BUILD_DIR)

# The screen reader Orca driven through a user's session with the built program; what it
# would have said is left in $(BUILD_DIR)/orca-check/speech.log. About 20 s.
orca-check: build
	tests/a11y/orca_check.sh $(BUILD_DIR)/src/app/tarvello $(BUILD_DIR)/orca-check

clean:
	rm -rf $(BUILD_DIR)
