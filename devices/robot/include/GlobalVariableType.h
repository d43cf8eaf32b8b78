#pragma once

// Result of one robot exchange.
enum eGlobalVariableType
{
    eGlobalSuccess = 0,
    eGlobalExecuteError = 1, // the error text holds the command, "Cmd Execute Error:" and the reason
    eGlobalTimeOut = 43      // the error text holds "Cmd Over Time:" and the command
};
