// The interface ids the bare host (tests/host/BareVst3Host) asks for; JUCE's
// hosting code, which the host test compiles and the benchmark programs do not,
// would define them. One definition per program that opens the module's window.
#include <JuceHeader.h>

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include "host/BareVst3Host.h"

namespace Steinberg
{
DEF_CLASS_IID (FUnknown)
DEF_CLASS_IID (IBStream)
DEF_CLASS_IID (IPlugFrame)
namespace Linux { DEF_CLASS_IID (IRunLoop) }
namespace Vst
{
DEF_CLASS_IID (IAudioProcessor)
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IComponentHandler)
DEF_CLASS_IID (IConnectionPoint)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IHostApplication)
DEF_CLASS_IID (IMidiMapping)
DEF_CLASS_IID (IParamValueQueue)
DEF_CLASS_IID (IParameterChanges)
}
} // namespace Steinberg

#endif
