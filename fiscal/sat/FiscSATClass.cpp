#include "fiscal/sat/FiscSATClass.h"

#include "fiscal/sat/FiscSAT.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

// ---- the base: nothing implemented ----------------------------------------------------------

TFiscSATClass::TFiscSATClass(TFiscSAT& dono) : fpOwner(dono) {}

TFiscSATClass::~TFiscSATClass() = default;

void TFiscSATClass::NaoImplementado(const QString& procedimento) const
{
    throw EFiscSATErro(QStringLiteral("Procedure: %1 \r\n não implementada para o SAT: %2\r\n\r\n"
                                      "Ajude no desenvolvimento do FiscSAT. \r\n")
                           .arg(procedimento, ModeloStr()) +
                       QStringLiteral("Acesse nosso Forum em: ") + fpOwner.EnderecoSuporte);
}

void TFiscSATClass::LoadDLLFunctions()
{
    NaoImplementado(QStringLiteral("LoadDLLFunctions"));
}

void TFiscSATClass::UnLoadDLLFunctions() {}

QByteArray TFiscSATClass::AssociarAssinatura(const QByteArray&, const QByteArray&)
{
    NaoImplementado(QStringLiteral("AssociarAssinatura"));
}
QByteArray TFiscSATClass::AtivarSAT(int, const QByteArray&, int)
{
    NaoImplementado(QStringLiteral("AtivarSAT"));
}
QByteArray TFiscSATClass::AtualizarSoftwareSAT()
{
    NaoImplementado(QStringLiteral("AtualizarSoftwareSAT"));
}
QByteArray TFiscSATClass::BloquearSAT()
{
    NaoImplementado(QStringLiteral("BloquearSAT"));
}
QByteArray TFiscSATClass::CancelarUltimaVenda(const QByteArray&, const QByteArray&)
{
    NaoImplementado(QStringLiteral("CancelarUltimaVenda"));
}
QByteArray TFiscSATClass::ComunicarCertificadoICPBRASIL(const QByteArray&)
{
    NaoImplementado(QStringLiteral("ComunicarCertificadoICPBRASIL"));
}
QByteArray TFiscSATClass::ConfigurarInterfaceDeRede(const QByteArray&)
{
    NaoImplementado(QStringLiteral("ConfigurarInterfaceDeRede"));
}
QByteArray TFiscSATClass::ConsultarNumeroSessao(int)
{
    NaoImplementado(QStringLiteral("ConsultarNumeroSessao"));
}
QByteArray TFiscSATClass::ConsultarSAT()
{
    NaoImplementado(QStringLiteral("ConsultarSAT"));
}
QByteArray TFiscSATClass::ConsultarStatusOperacional()
{
    NaoImplementado(QStringLiteral("ConsultarStatusOperacional"));
}
QByteArray TFiscSATClass::DesbloquearSAT()
{
    NaoImplementado(QStringLiteral("DesbloquearSAT"));
}
QByteArray TFiscSATClass::EnviarDadosVenda(const QByteArray&)
{
    NaoImplementado(QStringLiteral("EnviarDadosVenda"));
}
QByteArray TFiscSATClass::ExtrairLogs()
{
    NaoImplementado(QStringLiteral("ExtrairLogs"));
}
QByteArray TFiscSATClass::TesteFimAFim(const QByteArray&)
{
    NaoImplementado(QStringLiteral("TesteFimAFim"));
}
QByteArray TFiscSATClass::TrocarCodigoDeAtivacao(const QByteArray&, int, const QByteArray&)
{
    NaoImplementado(QStringLiteral("TrocarCodigoDeAtivacao"));
}
QByteArray TFiscSATClass::ConsultarUltimaSessaoFiscal()
{
    NaoImplementado(QStringLiteral("ConsultarUltimaSessaoFiscal"));
}

// ---- the vendor library ---------------------------------------------------------------------

namespace {

// Exported names, in the order they are bound.
constexpr const char* kFuncoes[16] = {
    "AssociarAssinatura",   "AtivarSAT",       "AtualizarSoftwareSAT",      "BloquearSAT",
    "CancelarUltimaVenda",  "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao",
    "ConsultarSAT",         "ConsultarStatusOperacional",    "DesbloquearSAT",            "EnviarDadosVenda",
    "ExtrairLogs",          "TesteFimAFim",    "TrocarCodigoDeAtivacao",    "ConsultarUltimaSessaoFiscal"};

enum Funcao {
    fAssociarAssinatura,
    fAtivarSAT,
    fAtualizarSoftwareSAT,
    fBloquearSAT,
    fCancelarUltimaVenda,
    fComunicarCertificado,
    fConfigurarInterfaceDeRede,
    fConsultarNumeroSessao,
    fConsultarSAT,
    fConsultarStatusOperacional,
    fDesbloquearSAT,
    fEnviarDadosVenda,
    fExtrairLogs,
    fTesteFimAFim,
    fTrocarCodigoDeAtivacao,
    fConsultarUltimaSessaoFiscal
};

using F_S = const char* (*)(int);
using F_SC = const char* (*)(int, const char*);
using F_SCT = const char* (*)(int, const char*, const char*);
using F_SCTT = const char* (*)(int, const char*, const char*, const char*);
using F_SCI = const char* (*)(int, const char*, int);
using F_Ativar = const char* (*)(int, int, const char*, const char*, int);
using F_Trocar = const char* (*)(int, const char*, int, const char*, const char*);

// The answer is copied at once; its memory belongs to the library.
QByteArray copia(const char* r)
{
    return r ? QByteArray(r) : QByteArray();
}

QString erroFuncao(const char* nome, const QString& biblioteca)
{
    return QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2").arg(QString::fromLatin1(nome), biblioteca);
}

} // namespace

TFiscSATDinamico::TFiscSATDinamico(TFiscSAT& dono, const QString& modeloStr) : TFiscSATClass(dono)
{
    fpModeloStr = modeloStr;
}

TFiscSATDinamico::~TFiscSATDinamico()
{
    UnLoadDLLFunctions();
}

QString TFiscSATDinamico::CaminhoBiblioteca(const QString& nomeDLL)
{
    const QString nome = nomeDLL.trimmed();
    if (nome.isEmpty()) return QString();
    if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))) return nome;
    // A bare name never walks the search path: it is the file beside the program.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(pasta).filePath(nome);
}

void TFiscSATDinamico::LoadLibraryFunction(const char* nome, void*& ponto)
{
    if (ponto) return;
    void* f = m_handle ? dlsym(m_handle, nome) : nullptr;
    if (!f) throw EFiscSATErro(erroFuncao(nome, fpOwner.NomeDLL()));
    ponto = f;
}

void TFiscSATDinamico::LoadDLLFunctions()
{
    if (!m_handle) {
        const QString nome = fpOwner.NomeDLL();
        // dlopen("") opens the program itself: an empty name loads nothing.
        if (nome.trimmed().isEmpty()) throw EFiscSATErro(erroFuncao(kFuncoes[0], nome));
        const QString caminho = CaminhoBiblioteca(nome);
        if (!QFileInfo::exists(caminho)) throw EFiscSATErro(QStringLiteral("Arquivo não encontrado: ") + caminho);
        QByteArray resumo;
        {
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly)) {
                QCryptographicHash h(QCryptographicHash::Sha256);
                h.addData(&f);
                resumo = h.result().toHex();
            }
        }
        m_handle = dlopen(QFile::encodeName(QFileInfo(caminho).absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const QString motivo = QString::fromLocal8Bit(dlerror());
            fpOwner.DoLog(QStringLiteral("Biblioteca SAT não carregada: ") + caminho + QStringLiteral(" - ") + motivo);
            throw EFiscSATErro(erroFuncao(kFuncoes[0], nome));
        }
        fpOwner.DoLog(QStringLiteral("Biblioteca SAT carregada: ") + QFileInfo(caminho).absoluteFilePath() +
                      QStringLiteral(" SHA-256: ") + QString::fromLatin1(resumo));
    }
    try {
        for (int i = 0; i < 15; ++i) LoadLibraryFunction(kFuncoes[i], m_funcoes[i]);
    } catch (...) {
        UnLoadDLLFunctions(); // no handle or entry point outlives a failed load
        throw;
    }
    // Optional in older libraries: its absence fails only when it is called.
    m_funcoes[fConsultarUltimaSessaoFiscal] = dlsym(m_handle, kFuncoes[fConsultarUltimaSessaoFiscal]);
}

void TFiscSATDinamico::UnLoadDLLFunctions()
{
    for (void*& f : m_funcoes) f = nullptr;
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void TFiscSATDinamico::exigirCarga() const
{
    if (!m_handle) throw EFiscSATErro(erroFuncao(kFuncoes[0], fpOwner.NomeDLL()));
}

QByteArray TFiscSATDinamico::AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs)
{
    exigirCarga();
    const QByteArray cod = fpOwner.codigoDeAtivacao();
    return copia(reinterpret_cast<F_SCTT>(m_funcoes[fAssociarAssinatura])(
        fpOwner.numeroSessao(), cod.constData(), CNPJvalue.constData(), assinaturaCNPJs.constData()));
}

QByteArray TFiscSATDinamico::AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF)
{
    exigirCarga();
    const QByteArray cod = fpOwner.codigoDeAtivacao();
    return copia(reinterpret_cast<F_Ativar>(m_funcoes[fAtivarSAT])(fpOwner.numeroSessao(), subComando, cod.constData(),
                                                                     CNPJ.constData(), cUF));
}

#define FISC_SAT_SO_CODIGO(Metodo, indice)                                                                            \
    QByteArray TFiscSATDinamico::Metodo()                                                                             \
    {                                                                                                                 \
        exigirCarga();                                                                                                \
        const QByteArray cod = fpOwner.codigoDeAtivacao();                                                            \
        return copia(reinterpret_cast<F_SC>(m_funcoes[indice])(fpOwner.numeroSessao(), cod.constData()));             \
    }
FISC_SAT_SO_CODIGO(AtualizarSoftwareSAT, fAtualizarSoftwareSAT)
FISC_SAT_SO_CODIGO(BloquearSAT, fBloquearSAT)
FISC_SAT_SO_CODIGO(ConsultarStatusOperacional, fConsultarStatusOperacional)
FISC_SAT_SO_CODIGO(DesbloquearSAT, fDesbloquearSAT)
FISC_SAT_SO_CODIGO(ExtrairLogs, fExtrairLogs)
#undef FISC_SAT_SO_CODIGO

#define FISC_SAT_CODIGO_E_TEXTO(Metodo, indice)                                                                       \
    QByteArray TFiscSATDinamico::Metodo(const QByteArray& dados)                                                      \
    {                                                                                                                 \
        exigirCarga();                                                                                                \
        const QByteArray cod = fpOwner.codigoDeAtivacao();                                                            \
        return copia(reinterpret_cast<F_SCT>(m_funcoes[indice])(fpOwner.numeroSessao(), cod.constData(),              \
                                                                dados.constData()));                                  \
    }
FISC_SAT_CODIGO_E_TEXTO(ComunicarCertificadoICPBRASIL, fComunicarCertificado)
FISC_SAT_CODIGO_E_TEXTO(ConfigurarInterfaceDeRede, fConfigurarInterfaceDeRede)
FISC_SAT_CODIGO_E_TEXTO(EnviarDadosVenda, fEnviarDadosVenda)
FISC_SAT_CODIGO_E_TEXTO(TesteFimAFim, fTesteFimAFim)
#undef FISC_SAT_CODIGO_E_TEXTO

QByteArray TFiscSATDinamico::CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento)
{
    exigirCarga();
    const QByteArray cod = fpOwner.codigoDeAtivacao();
    return copia(reinterpret_cast<F_SCTT>(m_funcoes[fCancelarUltimaVenda])(
        fpOwner.numeroSessao(), cod.constData(), chave.constData(), dadosCancelamento.constData()));
}

QByteArray TFiscSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    exigirCarga();
    const QByteArray cod = fpOwner.codigoDeAtivacao();
    return copia(reinterpret_cast<F_SCI>(m_funcoes[fConsultarNumeroSessao])(fpOwner.numeroSessao(), cod.constData(),
                                                                             cNumeroDeSessao));
}

QByteArray TFiscSATDinamico::ConsultarSAT()
{
    exigirCarga();
    return copia(reinterpret_cast<F_S>(m_funcoes[fConsultarSAT])(fpOwner.numeroSessao()));
}

QByteArray TFiscSATDinamico::TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                                    const QByteArray& novoCodigo)
{
    exigirCarga();
    const QByteArray cod =
        codigoDeAtivacaoOuEmergencia.isEmpty() ? fpOwner.codigoDeAtivacao() : codigoDeAtivacaoOuEmergencia;
    return copia(reinterpret_cast<F_Trocar>(m_funcoes[fTrocarCodigoDeAtivacao])(
        fpOwner.numeroSessao(), cod.constData(), opcao, novoCodigo.constData(), novoCodigo.constData()));
}

QByteArray TFiscSATDinamico::ConsultarUltimaSessaoFiscal()
{
    if (!m_funcoes[fConsultarUltimaSessaoFiscal])
        throw EFiscSATErro(erroFuncao(kFuncoes[fConsultarUltimaSessaoFiscal], fpOwner.NomeDLL()));
    const QByteArray cod = fpOwner.codigoDeAtivacao();
    return copia(reinterpret_cast<F_SC>(m_funcoes[fConsultarUltimaSessaoFiscal])(fpOwner.numeroSessao(),
                                                                                  cod.constData()));
}
