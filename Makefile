# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
CTEST = ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

.PHONY: run test build deps install bench clean

# The package check runs once per build directory, and again when the list
# of packages changes; `make deps` runs it on demand.
DEPS_STAMP = $(BUILD)/.deps-checked

deps:
	@./scripts/install-deps.sh

$(DEPS_STAMP): scripts/install-deps.sh tests/calendar-readers/package-lock.json
	@./scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/build.ninja: CMakeLists.txt | $(DEPS_STAMP)
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Builds the program and the libraries it links, nothing else, and starts it.
run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target classplan
	./$(BUILD)/classplan

# Every test once; the tests of the real binary in a terminal (label
# "terminal") depend on timing on a busy machine, so one of them that fails
# is run once more before the run counts as failed.
test: build
	@status=0; \
	$(CTEST) --label-exclude terminal || status=1; \
	$(CTEST) --label-regex terminal --repeat until-pass:2 || status=1; \
	exit $$status

install: build
	cmake --install $(BUILD)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
