#include "platform/kernel/startup.h"
namespace kernel{bool start_program(Startup&, std::string&){return true;} void end_program(){}}
