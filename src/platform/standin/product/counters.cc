// The product's counters: the stand-in's objects still name what they would count, but the product keeps no
// table and nothing reads them. Every name shares one sink, so counting costs one relaxed atomic add. Any thread.
#include "platform/standin/counters.h"

namespace velmora::standin {

Counter& counter(std::string_view name) {
  static Counter sink{0};
  return sink;
}

}  // namespace velmora::standin
