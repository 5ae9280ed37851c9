/*
 * Loads, checks and saves two rows that are edited together, one of CONFIG and one of
 * RESPONSAVEL_TECNICO, through two datasets whose table and key are registered by name. Abrir()
 * must come first: it leaves both datasets in edit or insert, and the second may take its starting
 * values from the first. Gravar() checks only the CONFIG row and then posts both; Cancelar() drops
 * whatever is still in edit.
 */
#include "backoffice/empresa/RespTecnico.h"

#include "common/base/Validadores.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/db/TransacaoDados.h"

#include <QStringList>
#include <mutex>

namespace empresa {

const QString TRespTecnico::kConjuntoConfig = QStringLiteral("frmRespTecnico.qryParametro");
const QString TRespTecnico::kConjuntoResponsavel = QStringLiteral("frmRespTecnico.qryRespTecnico");

const QStringList& EstilosVisuais()
{
    static const QStringList estilos = {QStringLiteral("Amethyst Kamri"),
                                        QStringLiteral("Aqua Light Slate"),
                                        QStringLiteral("Cyan Dusk"),
                                        QStringLiteral("Emerald Light Slate"),
                                        QString::fromUtf8("Iceberg Classico"),
                                        QStringLiteral("Lavender Classico"),
                                        QStringLiteral("Light"),
                                        QStringLiteral("Luna"),
                                        QStringLiteral("Sapphire Kamri"),
                                        QStringLiteral("Silver"),
                                        QStringLiteral("Sky"),
                                        QStringLiteral("Slate Classico"),
                                        QStringLiteral("Smokey Quartz Kamri"),
                                        QStringLiteral("Windows")};
    return estilos;
}

namespace {
void RegistrarConjuntos()
{
    // The registration is shared by the whole process, so it runs once however many objects are
    // built, and concurrent first calls wait for it to finish.
    static std::once_flag feito;
    std::call_once(feito, [] {
        TRegrasConjunto config;
        config.tabela = QStringLiteral("CONFIG");
        config.chave = {QStringLiteral("CODIGO")};
        TRegrasLinha::Registrar(TRespTecnico::kConjuntoConfig, config);
        TRegrasConjunto resp;
        resp.tabela = QStringLiteral("RESPONSAVEL_TECNICO");
        resp.chave = {QStringLiteral("CODIGO")};
        TRegrasLinha::Registrar(TRespTecnico::kConjuntoResponsavel, resp);
    });
}
} // namespace

TRespTecnico::TRespTecnico(TDados& dados) : m_dados(dados)
{
    // Must precede the two datasets, which are created under the names registered here.
    RegistrarConjuntos();
    m_config = std::make_unique<TConjuntoDados>(dados, kConjuntoConfig);
    m_responsavel = std::make_unique<TConjuntoDados>(dados, kConjuntoResponsavel);
}

TRespTecnico::~TRespTecnico() = default;

void TRespTecnico::Abrir()
{
    const QVariant config = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CONFIG ORDER BY CODIGO"));
    // When there is no row, or the row found cannot be located, a new one with CODIGO 1 is
    // started.
    if (config.isValid() && m_config->Localizar({config})) {
        m_config->Editar();
    } else {
        m_config->Inserir();
        m_config->Define(QStringLiteral("CODIGO"), 1);
    }
    const QVariant resp =
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"));
    if (resp.isValid() && m_responsavel->Localizar({resp})) {
        m_responsavel->Editar();
        return;
    }
    // These starting values come from m_config, so the CONFIG part above has to be loaded first.
    m_responsavel->Inserir();
    m_responsavel->Define(QStringLiteral("CODIGO"), 1);
    m_responsavel->Define(QStringLiteral("CNPJ"), m_config->Campo(QStringLiteral("CNPJ")));
    m_responsavel->Define(QStringLiteral("NOME"), m_config->Campo(QStringLiteral("CONTATO")));
    m_responsavel->Define(QStringLiteral("EMAIL"), m_config->Campo(QStringLiteral("EMAIL_SUPORTE")));
    m_responsavel->Define(QStringLiteral("TELEFONE"), m_config->Campo(QStringLiteral("FONE1")));
}

TRespTecnico::TResultado TRespTecnico::Gravar()
{
    TConjuntoDados& c = *m_config;
    QString cnpj;
    // Punctuation is dropped only in this local copy, so 18 typed characters such as
    // 00.000.000/0000-00 count as 14. The row keeps the text as it was typed.
    for (QChar ch : c.Texto(QStringLiteral("CNPJ")))
        if (!QStringLiteral(" ()-,./").contains(ch)) cnpj += ch;
    cnpj = cnpj.trimmed();
    if (!cnpj.isEmpty()) {
        if (cnpj.size() != 14)
            return {false, QString::fromUtf8("Tamanho do CPF/CNPJ Inválido!"), QStringLiteral("CNPJ")};
        QString erro;
        if (!Validadores::ValidarCNPJ(cnpj, &erro)) return {false, erro, QStringLiteral("CNPJ")};
    }
    // The order here is the order of the messages: the first empty column stops the saving and
    // gets the focus. An empty CNPJ passes the check above and is refused here.
    static const char* const obrigatorios[][2] = {
        {"TITULO_SISTEMA", "Informe o Título do Sistema!"}, {"SUB_TITULO_SISTEMA", "Informe o Sub Título do Sistema!"},
        {"EMPRESA", "Informe o nome da DovuVurod!"},        {"CNPJ", "Informe o CNPJ da DovuVurod!"},
        {"EMAIL_SUPORTE", "Informe o Email da DovuVurod!"}, {"FONE1", "Informe o Fone da DovuVurod!"},
        {"CONTATO", "Informe o Contato da DovuVurod!"}};
    for (const auto& o : obrigatorios)
        if (c.Texto(QString::fromLatin1(o[0])).trimmed().isEmpty())
            return {false, QString::fromUtf8(o[1]), QString::fromLatin1(o[0])};
    // Confirma() comes after both posts, so an exception from either one leaves the method with
    // nothing confirmed.
    TransacaoDados t(m_dados.Conexao());
    m_config->Postar();
    if (m_responsavel->EmEdicao()) m_responsavel->Postar();
    t.Confirma();
    // Reached only once the commit has gone through.
    m_dados.AbreParametro();
    return {true, {}, {}};
}

void TRespTecnico::Cancelar()
{
    // A dataset that is no longer in edit is left alone.
    if (m_config->EmEdicao()) m_config->Cancelar();
    if (m_responsavel->EmEdicao()) m_responsavel->Cancelar();
}

} // namespace empresa
