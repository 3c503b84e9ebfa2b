#pragma once

#include <any>
#include <utility>

namespace Markloom {

// An editor command (one entry of the editor plugins' action table) carried opaquely:
// the context passes it on unchanged and reads none of it; the providers that know
// the concrete type take it out with std::any_cast.
class EditorAction {
public:
    explicit EditorAction(std::any value) : m_value(std::move(value)) {}
    const std::any &value() const { return m_value; }

private:
    std::any m_value;
};

} // namespace Markloom
