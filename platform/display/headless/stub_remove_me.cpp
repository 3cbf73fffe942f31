// Defines one empty function that takes nothing and does nothing.
void oglet_stub_h(){}
