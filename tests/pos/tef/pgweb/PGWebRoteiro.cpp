// A scripted stand-in of the PayGo Web client library for tests: the three entry points the
// power-failure undo calls. Every call is appended to the file named by PGWEB_ROTEIRO_LOG;
// PGWEB_ROTEIRO_INIT is PW_iInit's result (default 0); PGWEB_ROTEIRO_CONF lists the results of
// successive PW_iConfirmation calls, comma-separated (default 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int g_confirmacoes = 0;

void Registrar(const std::string& linha)
{
    const char* arq = std::getenv("PGWEB_ROTEIRO_LOG");
    if (!arq) return;
    if (FILE* f = std::fopen(arq, "a")) {
        std::fputs((linha + "\n").c_str(), f);
        std::fclose(f);
    }
}

short Resultado(const char* var, int indice)
{
    const char* v = std::getenv(var);
    if (!v) return 0;
    std::string s(v);
    size_t ini = 0;
    for (int i = 0; i < indice; ++i) {
        const size_t p = s.find(',', ini);
        if (p == std::string::npos) return 0;
        ini = p + 1;
    }
    return short(std::atoi(s.c_str() + ini));
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) short PW_iInit(const char* pasta)
{
    Registrar(std::string("PW_iInit ") + pasta);
    return Resultado("PGWEB_ROTEIRO_INIT", 0);
}

__attribute__((visibility("default"))) short PW_iConfirmation(unsigned int status, const char* req, const char* loc,
                                                              const char* ext, const char* est, const char* rede)
{
    Registrar("PW_iConfirmation " + std::to_string(status) + " " + req + " " + loc + " " + ext + " " + est + " " +
              rede);
    return Resultado("PGWEB_ROTEIRO_CONF", g_confirmacoes++);
}

__attribute__((visibility("default"))) short PW_End()
{
    Registrar("PW_End");
    return 0;
}
}
