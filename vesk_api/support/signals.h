// How the programs take signals.
#pragma once

// A closed peer or a file-size limit then makes a write fail instead of killing the program. Every main calls it.
void IgnoreWriteSignals();

// SIGTERM, SIGINT and SIGHUP then interrupt the wait in progress and make ShutdownRequested true.
void CatchShutdownSignals();
bool ShutdownRequested();
// As those signals do.
void RequestShutdown();

// After it, SIGHUP no longer asks for a shutdown but for the log to be reopened, which TakeReopenRequest tells once.
void CatchReopenSignal();
bool TakeReopenRequest();
