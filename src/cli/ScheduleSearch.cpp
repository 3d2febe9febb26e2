#include "cli/ScheduleSearch.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "cli/FilterOptions.h"
#include "formats/RankingText.h"
#include "search/Enumeration.h"
#include "search/SearchSpace.h"
#include "search/ranking/Ranking.h"
#include "storage/FileRead.h"

namespace {

// A search that nobody watches: no dots; it is never stopped.
class SilentProgress : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
};

// The filters leave no schedule: a note says which of them empty the set,
// and nothing is to be written.
void NoneKeeps(const CommandContext& context, ScheduleSelection& f, const Preferences& prefs,
               const ScheduleFilters& filters) {
  const FilterExplanation why = ExplainFilters(f.Classes, prefs, filters);
  context.Note(why.Message.empty() ? "no compatible schedule keeps the filters" : why.Message);
  f.NoneKeepsFilters = true;
}

// Hands each schedule on to the stream, up to a number; a schedule of the
// filtered classes in the sections of the slot's.
class StreamSink : public ScheduleSink {
 public:
  StreamSink(ScheduleStream& stream, std::uint64_t most, const FilteredTable* filtered)
      : stream_(stream), left_(most), filtered_(filtered) {}
  bool Take(ScheduleRecord schedule) override {
    if (left_ == 0) return false;
    --left_;
    if (filtered_ == nullptr) {
      stream_.Next(schedule);
    } else {
      const std::vector<std::uint16_t> original =
          ToOriginal(*filtered_, std::vector<std::uint16_t>(schedule.begin(), schedule.end()));
      stream_.Next(ScheduleRecord(original));
    }
    return true;
  }

 private:
  ScheduleStream& stream_;
  std::uint64_t left_;
  const FilteredTable* filtered_;
};

// The slot's class set as it is, before any filter: one too large for the
// search is refused with the search's line, whatever the filters leave of
// it, as the screens refuse it before their filters can be set.
ClassTable ReadSearchableSlot(const CommandContext& context, int n) {
  ClassTable classes = ReadSlot(context.WorkDir, n);
  if (std::string refusal = SearchSpace::RefusalOf(classes); !refusal.empty()) throw Refusal{std::move(refusal)};
  return classes;
}

}  // namespace

FoundSchedules CountSchedulesOf(const CommandContext& context, int n, const ScheduleFilters& filters) {
  FoundSchedules found;
  ScheduleSelection& f = found.Selection;
  f.Classes = ReadSearchableSlot(context, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  found.Filtered = FilteredClasses(f.Classes, filters);
  // The count comes before the first schedule (in every heading and at the
  // head of the JSON), so it is counted first: the counter is exact at any
  // size and far faster than the walk that lists them.
  if (!found.Filtered || !found.Filtered->NoneLeft) {
    const ScheduleCount count = CountCompatibleSchedules(found.Filtered ? found.Filtered->Table : f.Classes, prefs);
    if (count.TooLarge) throw Refusal{count.Refusal};
    f.Count = count.Schedules;
  }
  if (found.Filtered && f.Count.IsZero()) {
    NoneKeeps(context, f, prefs, filters);
    return found;
  }
  f.Filters = DescribeFilters(filters);
  return found;
}

void StreamSchedules(const FoundSchedules& found, ScheduleStream& stream, std::uint64_t most) {
  SilentProgress progress;
  StreamSink sink(stream, most, found.Filtered ? &*found.Filtered : nullptr);
  FindCompatibleSchedules(found.Filtered ? found.Filtered->Table : found.Selection.Classes, Preferences{}, sink,
                          progress);
}

std::size_t RankingMemory() {
  std::uint64_t memory = std::numeric_limits<std::uint64_t>::max();
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      memory = std::min<std::uint64_t>(memory, limit.rlim_cur / 2);
  }
  // "max" when the group has no limit, else its bytes.
  const FileContents group = ReadFileBounded("/sys/fs/cgroup/memory.max", 64);
  std::uint64_t groupMax = 0;
  std::size_t digits = 0;
  for (; group && digits < group.Bytes.size() && digits < 19 &&
         std::isdigit(static_cast<unsigned char>(group.Bytes[digits]));
       ++digits)
    groupMax = groupMax * 10 + static_cast<std::uint64_t>(group.Bytes[digits] - '0');
  if (digits > 0 && groupMax > 0) memory = std::min<std::uint64_t>(memory, groupMax / 2);
  constexpr std::uint64_t kLeast = 64u << 20;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(memory, kLeast, std::numeric_limits<std::size_t>::max()));
}

std::size_t RankableEntries(const ClassTable& classes, std::size_t memory) {
  const std::size_t perEntry =
      RankingEntry.Base + RankingEntry.PerClass * static_cast<std::size_t>(classes.ClassCount());
  return std::min<std::size_t>(MaxKeptSchedules, memory / perEntry);
}

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, std::string_view option,
                                  const ScheduleFilters& filters, std::optional<double> timeLimit) {
  ScheduleSelection f;
  f.Classes = ReadSearchableSlot(context, n);
  if (const std::size_t most = RankableEntries(f.Classes); k > most) {
    if (!option.empty())
      throw Refusal{std::string(option) + " " + std::to_string(k) + ": a ranking of " + SlotName(n) +
                    " takes at most the best " + GroupedCount(BigCount(most)) + " at once (what memory holds)"};
    k = most;
  }
  const Preferences prefs = ReadPreferences(context.WorkDir);
  const std::optional<FilteredTable> filtered = FilteredClasses(f.Classes, filters);
  StopCheck stop;
  if (timeLimit) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(*timeLimit);
    stop = [until] { return std::chrono::steady_clock::now() >= until; };
  }
  // The entries kept compactly: a long list is written one entry at a time.
  f.Ranked = filtered ? RankFiltered(*filtered, prefs, k, stop, RankingWalk::Fastest, nullptr, nullptr, true)
                      : RankTimetables(f.Classes, prefs, k, stop, RankingWalk::Fastest, nullptr, nullptr, true);
  if (f.Ranked->TooLarge) throw Refusal{f.Ranked->Refusal};
  if (filtered && f.Ranked->EntryCount() == 0) {
    NoneKeeps(context, f, prefs, filters);
    return f;
  }
  f.Filters = DescribeFilters(filters);
  if (f.Ranked->Stopped && f.Ranked->Proven)
    context.Note("the time limit stopped the count of the schedules: the ranking is proven, its counts are not given");
  else if (f.Ranked->Stopped)
    context.Note(f.Ranked->EntryCount() == 0
                     ? std::string("the time limit stopped the ranking before a schedule was rated")
                     : "the time limit stopped the ranking before it was proven: " +
                           UnprovenNote(f.Ranked->EntryRating(0), f.Ranked->Bounded, f.Ranked->Bound));
  return f;
}

std::optional<double> TimeLimitOption(const CLI::Option& option) {
  const std::optional<std::string> text = ValueOf(option);
  if (!text) return std::nullopt;
  double seconds = 0;
  const char* const end = text->data() + text->size();
  const auto [at, ec] = std::from_chars(text->data(), end, seconds);
  if (ec != std::errc{} || at != end || !(seconds > 0) || seconds > 1e9)
    throw Refusal{"--time-limit wants a number of seconds above 0, not \"" + *text + "\""};
  return seconds;
}
