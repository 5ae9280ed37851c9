// The exported functions of the fake SAT library, in the argument order of the published SAT
// interface. Built once whole (libsatfalso.so) and once per function without it
// (libsatfalso_sem_<function>.so), for the binding's tests of missing functions.
#include "tests/support/sat/SatFalso.h"

// Each exported function turns its C arguments into text, passes them with its own name as the
// command to satfalso::Executar, and returns the answer through guardar; no argument is checked on
// the way. The functions share guardar's one buffer, so a caller must copy an answer before
// calling any of them again. C linkage keeps the names unmangled for lookup by name, and default
// visibility exports them even in a build that hides symbols.
#define SATFALSO_API extern "C" __attribute__((visibility("default")))

namespace {
// The answer stays valid until the next call, as a library's buffer does.
const char* guardar(const QByteArray& r)
{
    // Static storage is needed because the QByteArray from Executar is a temporary that dies when
    // the exported function returns, and a pointer into it would dangle.
    static QByteArray buffer; // not thread_local: a thread-local destructor would pin the library in memory
    buffer = r;
    // An empty answer comes back as a pointer to an empty C string, not as null.
    return buffer.constData();
}
// A null pointer becomes a null QString, which still takes its place in the argument list, so the
// later arguments keep their positions.
QString t(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}
} // namespace

// SEM(AtivarSAT) expands to defined(SATFALSO_SEM_AtivarSAT), so a build with that macro defined
// drops the function and its symbol. The name in each guard must match the function it encloses.
#define SEM(nome) defined(SATFALSO_SEM_##nome)

#if !SEM(AssociarAssinatura)
SATFALSO_API const char* AssociarAssinatura(int s, const char* cod, const char* cnpj, const char* ass)
{
    return guardar(satfalso::Executar(QStringLiteral("AssociarAssinatura"), s, {t(cod), t(cnpj), t(ass)}));
}
#endif
#if !SEM(AtivarSAT)
SATFALSO_API const char* AtivarSAT(int s, int sub, const char* cod, const char* cnpj, int uf)
{
    // The activation code is at index 1 here, after the number: sub 1 and uf 35 give {"1", cod,
    // cnpj, "35"}.
    return guardar(
        satfalso::Executar(QStringLiteral("AtivarSAT"), s, {QString::number(sub), t(cod), t(cnpj), QString::number(uf)}));
}
#endif
#if !SEM(AtualizarSoftwareSAT)
SATFALSO_API const char* AtualizarSoftwareSAT(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("AtualizarSoftwareSAT"), s, {t(cod)}));
}
#endif
#if !SEM(BloquearSAT)
SATFALSO_API const char* BloquearSAT(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("BloquearSAT"), s, {t(cod)}));
}
#endif
#if !SEM(CancelarUltimaVenda)
SATFALSO_API const char* CancelarUltimaVenda(int s, const char* cod, const char* chave, const char* dados)
{
    return guardar(satfalso::Executar(QStringLiteral("CancelarUltimaVenda"), s, {t(cod), t(chave), t(dados)}));
}
#endif
#if !SEM(ComunicarCertificadoICPBRASIL)
SATFALSO_API const char* ComunicarCertificadoICPBRASIL(int s, const char* cod, const char* cert)
{
    return guardar(satfalso::Executar(QStringLiteral("ComunicarCertificadoICPBRASIL"), s, {t(cod), t(cert)}));
}
#endif
#if !SEM(ConfigurarInterfaceDeRede)
SATFALSO_API const char* ConfigurarInterfaceDeRede(int s, const char* cod, const char* dados)
{
    return guardar(satfalso::Executar(QStringLiteral("ConfigurarInterfaceDeRede"), s, {t(cod), t(dados)}));
}
#endif
#if !SEM(ConsultarNumeroSessao)
SATFALSO_API const char* ConsultarNumeroSessao(int s, const char* cod, int n)
{
    // Two sessions travel here: s is the session of this call, while n, the one asked about, goes
    // as decimal text after the code.
    return guardar(satfalso::Executar(QStringLiteral("ConsultarNumeroSessao"), s, {t(cod), QString::number(n)}));
}
#endif
#if !SEM(ConsultarSAT)
SATFALSO_API const char* ConsultarSAT(int s)
{
    // The list is empty because this call carries no activation code.
    return guardar(satfalso::Executar(QStringLiteral("ConsultarSAT"), s, {}));
}
#endif
#if !SEM(ConsultarStatusOperacional)
SATFALSO_API const char* ConsultarStatusOperacional(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("ConsultarStatusOperacional"), s, {t(cod)}));
}
#endif
#if !SEM(DesbloquearSAT)
SATFALSO_API const char* DesbloquearSAT(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("DesbloquearSAT"), s, {t(cod)}));
}
#endif
#if !SEM(EnviarDadosVenda)
SATFALSO_API const char* EnviarDadosVenda(int s, const char* cod, const char* dados)
{
    return guardar(satfalso::Executar(QStringLiteral("EnviarDadosVenda"), s, {t(cod), t(dados)}));
}
#endif
#if !SEM(ExtrairLogs)
SATFALSO_API const char* ExtrairLogs(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("ExtrairLogs"), s, {t(cod)}));
}
#endif
#if !SEM(TesteFimAFim)
SATFALSO_API const char* TesteFimAFim(int s, const char* cod, const char* dados)
{
    return guardar(satfalso::Executar(QStringLiteral("TesteFimAFim"), s, {t(cod), t(dados)}));
}
#endif
#if !SEM(TrocarCodigoDeAtivacao)
SATFALSO_API const char* TrocarCodigoDeAtivacao(int s, const char* cod, int opcao, const char* novo, const char* conf)
{
    // opcao sits between the codes as decimal text: 1 gives {cod, "1", novo, conf}. novo and conf
    // are passed on without being compared here.
    return guardar(satfalso::Executar(QStringLiteral("TrocarCodigoDeAtivacao"), s,
                                      {t(cod), QString::number(opcao), t(novo), t(conf)}));
}
#endif
#if !SEM(ConsultarUltimaSessaoFiscal)
SATFALSO_API const char* ConsultarUltimaSessaoFiscal(int s, const char* cod)
{
    return guardar(satfalso::Executar(QStringLiteral("ConsultarUltimaSessaoFiscal"), s, {t(cod)}));
}
#endif
