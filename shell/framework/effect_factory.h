// The one place the framework meets the effect of its library: a function the framework declares
// and the effect defines, as a plug-in kit's factory does. The framework makes every instance (and
// the query instance) through it and never names the effect's class or includes its headers.
#pragma once

namespace fx {

class FxPlugin;

// Makes one instance of this library's effect on the heap. Defined by the effect; may throw
// std::bad_alloc, which the framework catches.
FxPlugin* newEffectInstance();

}  // namespace fx
