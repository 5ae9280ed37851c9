#include "backoffice/config/Terminais.h"

#include "common/base/FiscException.h"
#include "common/base/Versao.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/integracao/Tef.h"
#include "common/impressao/DMImpressao.h"
#include "common/integracao/TesteSat.h"
#include "devices/impressora/PosPorta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringDecoder>

namespace config {

namespace {
const QString kConjunto = QStringLiteral("qryTerminais");

void registrarConjunto()
{
    if (TRegrasLinha::Regras(kConjunto)) return;
    TRegrasConjunto r;
    r.tabela = QStringLiteral("VENDAS_TERMINAIS");
    r.chave = {QStringLiteral("NOME")};
    TRegrasLinha::Registrar(kConjunto, r);
}
} // namespace

TTerminais::TTerminais(TDados& dados) : m_dados(dados)
{
    registrarConjunto();
    m_linha = std::make_unique<TConjuntoDados>(dados, kConjunto);
}

TTerminais::~TTerminais() = default;

QStringList TTerminais::Nomes() const
{
    QStringList r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NOME FROM VENDAS_TERMINAIS ORDER BY NOME"));
    while (q.next()) r << q.value(0).toString().trimmed();
    return r;
}

bool TTerminais::Abrir()
{
    if (m_linha->Localizar({TDados::Getcomputer()}) || (!Nomes().isEmpty() && m_linha->Localizar({Nomes().first()}))) {
        m_linha->Editar();
        return true;
    }
    return false;
}

bool TTerminais::Mover(const QString& nome)
{
    if (m_linha->EmEdicao()) m_linha->Postar();
    if (!m_linha->Localizar({nome})) return false;
    m_linha->Editar();
    return true;
}

void TTerminais::PreencherIdentificacaoTef(const QString& executavel)
{
    if (!m_linha->EmEdicao()) return;
    m_linha->Define(QStringLiteral("TEF_SOFT_HOUSE"), m_dados.Empresa(QStringLiteral("RAZAO")));
    m_linha->Define(QStringLiteral("TEF_APLICACAO"), m_dados.Parametro(QStringLiteral("TITULO_SISTEMA")));
    m_linha->Define(QStringLiteral("TEF_VERSAO"), GetExeVersao(executavel, true, false));
    m_linha->Define(QStringLiteral("TEF_LOG"),
                    QDir::toNativeSeparators(m_dados.PastaExe() + QStringLiteral("TEF/Tef.log")));
}

QString TTerminais::Mensagem(TResultado r)
{
    return r == TResultado::SemVelocidade ? QStringLiteral("Selecione o campo velocidade de impressão!")
                                          : QStringLiteral("Dados gravados com sucesso! Reinicie o sistema para "
                                                           "aplicar as configurações.");
}

TTerminais::TResultado TTerminais::Gravar()
{
    if (m_linha->Texto(QStringLiteral("VELOCIDADE")).isEmpty()) return TResultado::SemVelocidade;
    if (m_linha->Estado() == TEstadoConjunto::dsEdit &&
        m_linha->Texto(QStringLiteral("TIPOFECHAMENTO")) != QLatin1String("0"))
        m_linha->Define(QStringLiteral("MEIAFOLHA"), QStringLiteral("N"));
    m_linha->Postar();
    m_dados.Commit();
    return TResultado::Gravado;
}

void TTerminais::Sair()
{
    if (m_linha->EmEdicao()) m_linha->Postar();
    m_dados.Commit();
}

void TTerminais::Excluir()
{
    m_linha->Excluir();
    m_dados.Commit();
}

QStringList TTerminais::PortasOferecidas()
{
    return TPosPorta::PortasOferecidas();
}

QString TTerminais::VersaoSat() const
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT CFE_VERSAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                     {m_dados.idEmpresa});
    return v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

QString TTerminais::TestarTef()
{
    const QString naoIniciou =
        QStringLiteral("Não foi possível inicializar o TEF com as configurações atuais. Verifique os dados.");
    // This computer's stored row is what TEF starts from: without a provider chosen there is nothing to
    // start (the provider "tefApiNenhum" would answer the administrative menu with an internal error).
    m_dados.AbreTerminalRow();
    bool escolhido = false;
    if (m_dados.Terminal(QStringLiteral("TEF_GERENCIADOR")).toString().trimmed().toInt(&escolhido) <= 0 || !escolhido)
        return naoIniciou;
    if (!m_dados.InicializaTef()) return naoIniciou;
    TFrmTefBase* tef = TTefInicio::FrmTef();
    if (!tef) return naoIniciou;
    tef->Administrativo();
    return {};
}

QString TTerminais::TestarImpressora()
{
    if (m_linha->EmEdicao()) {
        m_linha->Postar();
        m_dados.Commit();
        m_linha->Editar();
    }
    const QString anterior = m_dados.nometerminal;
    m_dados.nometerminal = m_linha->Texto(QStringLiteral("NOME"));
    TDMImpressao impressao(&m_dados);
    impressao.TestaImpressora();
    m_dados.nometerminal = anterior;
    return impressao.UltimoErro();
}

QString TTerminais::TestarSat()
{
    TTesteSat* sat = TTesteSat::Buscar();
    if (!sat) return QStringLiteral("O teste do SAT/MFE não está disponível nesta versão.");
    try {
        const TTesteSat::TResultado r = sat->Inicializar();
        if (r.inicializado) return QStringLiteral("SAT/MFE Inicializado");
        return QStringLiteral("SAT/MFE não Inicializado. Motivo: \r\n") + r.resposta;
    } catch (const std::exception& e) {
        return QStringLiteral("Erro ao tentar inicializar o SAT/MFE: \r\n") + QString::fromUtf8(e.what());
    }
}

QString TTerminais::ArquivoLogTef() const
{
    const QString nome = m_linha->Texto(QStringLiteral("TEF_LOG"));
    if (nome.isEmpty()) return {};
    if (!nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'))) return m_dados.PastaExe() + nome;
    return QDir::fromNativeSeparators(nome);
}

QString TTerminais::LerLogTef() const
{
    QFile f(ArquivoLogTef());
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    // At most the last 2 MiB: the log of a busy terminal grows for months.
    const qint64 limite = 2 * 1024 * 1024;
    if (f.size() > limite) f.seek(f.size() - limite);
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : texto;
}

} // namespace config
