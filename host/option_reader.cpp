/*
 * Walks argv with one index that both next() and takeValue() advance, so next() must come first
 * and a separate value is not read again as an option.
 */
#include "host/option_reader.h"

namespace host {

bool OptionReader::next() {
    if (index_ + 1 >= argc_) return false;
    name_ = argv_[++index_];
    value_.clear();
    attached_ = false;
    const std::size_t equals = name_.find('=');
    // "--a=b=c" splits at the first '=' into "--a" and "b=c"; "-a=b" and "a=b" stay whole.
    if (name_.rfind("--", 0) == 0 && equals != std::string::npos) {
        value_ = name_.substr(equals + 1);
        name_.resize(equals);
        attached_ = true;
    }
    return true;
}

bool OptionReader::takeValue(std::string& value) {
    // The flag, not an empty value_, decides: "--name=" yields an empty value and leaves the next
    // argument alone.
    if (attached_) {
        value = value_;
        return true;
    }
    if (index_ + 1 >= argc_) return false;
    value = argv_[++index_];
    return true;
}

}  // namespace host
