/*
 * host_state.cpp: the host's one process-wide record.
 */
#include "host/saver_host.h"

SaverHostState hostState;

void ResetHostState() { hostState = SaverHostState{}; }
