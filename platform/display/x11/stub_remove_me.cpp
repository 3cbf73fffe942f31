// An empty function with no arguments, no result and no effect.
void oglet_stub_x(){}
