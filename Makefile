# Wrapper around CMake: install what is missing, build, demonstrate, test, install.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= 2
PREFIX     ?= /usr/local
KVZ_ETC    ?= $(PREFIX)/kvz/etc
FUZZ_SECONDS ?= 60

# Debian packages the program needs to be built and run, and those only the
# tests, the oracles they compare with, the fuzzers and the manual page check need.
PROGRAM_PACKAGES = cmake g++ make pkg-config libnetcdf-dev libopenjp2-7-dev libaec-dev libdeflate-dev
TEST_PACKAGES    = libgtest-dev libpng-dev libeccodes-tools python3-eccodes python3-numpy python3-grib netcdf-bin \
                   clang libclang-rt-14-dev groff-base
DEB_PACKAGES     = $(PROGRAM_PACKAGES) $(TEST_PACKAGES)

TESTDATA   = $(BUILD)/testdata
EXAMPLES   = $(TESTDATA)/usr/share/doc/python-grib-doc/examples
DEMO_FILE  = $(EXAMPLES)/CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib

.PHONY: all deps deps-program build build-program samples build-asan build-fuzz testdata demo check test test-asan fuzz fuzz-corpus bench install clean

all: build

# Installs those of the packages named in its argument that are missing.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

deps-program:
	$(call install_missing,$(PROGRAM_PACKAGES))

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# Everything, the test suites included (a build folder that "make demo" set
# up without them gets them now).
build: deps $(BUILD)/CMakeCache.txt
	@if grep -q '^KVZ_TESTS:BOOL=OFF' $(BUILD)/CMakeCache.txt; then cmake -S . -B $(BUILD) -DKVZ_TESTS=ON; fi
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, with no test framework needed.
build-program: deps-program
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKVZ_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target rudevodu

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKVZ_SANITIZE=ON

build-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The libFuzzer targets (fuzz/fuzz_*.cpp), built with clang and the sanitizers.
FUZZ_TARGETS = $(patsubst fuzz/fuzz_%.cpp,%,$(filter-out fuzz/fuzz_support.cpp,$(wildcard fuzz/fuzz_*.cpp)))
FUZZ_LIMITS  = -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=20

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKVZ_FUZZ=ON -DKVZ_TESTS=OFF

build-fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every target over its seed corpus once: a crash found once stays fixed.
fuzz-corpus: build-fuzz
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t over fuzz/corpus/$$t"; \
	  $(FUZZ_BUILD)/fuzz_$$t $(FUZZ_LIMITS) fuzz/corpus/$$t/* > $(FUZZ_BUILD)/corpus-$$t.log 2>&1 \
	    || { tail -40 $(FUZZ_BUILD)/corpus-$$t.log; exit 1; }; \
	done

# Every target for FUZZ_SECONDS; new inputs go to $(FUZZ_BUILD)/corpus, findings
# to $(FUZZ_BUILD)/artifacts (add each finding to fuzz/corpus once it is fixed).
# A finding stops its target only; the run fails at the end.
fuzz: build-fuzz
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t $(FUZZ_LIMITS) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	    > $(FUZZ_BUILD)/fuzz-$$t.log 2>&1 || { grep -A12 -E "^==[0-9]+==|runtime error" \
	    $(FUZZ_BUILD)/fuzz-$$t.log | head -40; failed="$$failed $$t"; }; \
	  grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added" \
	    $(FUZZ_BUILD)/fuzz-$$t.log; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings in:$$failed (see $(FUZZ_BUILD)/artifacts)"; exit 1; fi

# Real GRIB products from a Debian documentation package; nothing of it is committed.
samples: $(TESTDATA)/.samples
$(TESTDATA)/.samples:
	@if [ ! -d $(EXAMPLES) ]; then \
	  mkdir -p $(TESTDATA) && \
	  (cd $(TESTDATA) && rm -f python-grib-doc_*.deb && apt-get download python-grib-doc) && \
	  dpkg -x $(TESTDATA)/python-grib-doc_*.deb $(TESTDATA); \
	fi
	touch $@

# The samples and the reference files generated from them with ecCodes.
testdata: $(TESTDATA)/.done
$(TESTDATA)/.done: $(wildcard tests/oracle/*.py) | $(TESTDATA)/.samples
	# ecCodes 2.28's PNG encoder sometimes aborts on the same input: up to three tries.
	for try in 1 2 3; do \
	  /usr/bin/python3 tests/oracle/make_samples.py $(EXAMPLES) $(TESTDATA)/generated 2>/dev/null && break; \
	  [ $$try -lt 3 ] || exit 1; \
	done
	touch $@

# The program as a user runs it: from another folder, with no option naming
# where its tables are.
demo: build-program samples
	@echo "== cd / && $(abspath $(BUILD))/rudevodu -me out3 $(abspath $(DEMO_FILE))"
	@cd / && $(abspath $(BUILD))/rudevodu -me out3 $(abspath $(DEMO_FILE))

# The suites run on the test data made above (the sanitizer build shares it);
# a case missing its data or oracle fails, whatever KVZ_ALLOW_SKIP says.
TEST_ENV = env -u KVZ_ALLOW_SKIP KVZ_TESTDATA_DIR=$(abspath $(TESTDATA))

test: build testdata
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

test-asan: build-asan testdata
	cd $(ASAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

check: test test-asan fuzz-corpus

# The program against ecCodes and CDO on generated files (bench/RESULTS.md).
bench: build
	bench/run.sh $(BUILD)

install: build
	install -d $(PREFIX)/bin $(KVZ_ETC) $(PREFIX)/share/man/man1
	install -m 755 $(BUILD)/rudevodu $(PREFIX)/bin/rudevodu
	install -m 644 rudevodu.1 $(PREFIX)/share/man/man1/rudevodu.1
	install -m 644 etc/* $(KVZ_ETC)/
	{ printf '*file_path %s/\n' "$(KVZ_ETC)"; cat etc/kvz.cfg; } > $(KVZ_ETC)/kvz.cfg

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
