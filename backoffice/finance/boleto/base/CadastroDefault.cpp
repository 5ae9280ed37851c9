/*
 * Carries an edit dialog through one operation on one row editor and one connection. Abrir stores
 * the operation, clears the last result and puts the editor in the matching state; Confirmar then
 * branches on that stored operation, so Abrir must come first. Both end by touching the whole
 * connection: Confirmar commits it and Cancelar rolls it back, along with other uncommitted work
 * on it.
 */
#include "backoffice/finance/boleto/base/CadastroDefault.h"

#include "backoffice/finance/boleto/base/SuporteCobranca.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/dados/ExcecoesDados.h"

TCadastroDefault::TCadastroDefault(TDados& dados, TEditorRegistro& editor, QString campoChave)
    : m_dados(dados), m_editor(editor), m_campoChave(std::move(campoChave))
{}

bool TCadastroDefault::Abrir(TOperacao operacao, const QVariant& chave)
{
    FOperacao = operacao;
    FRetornoCadastro = {};
    if (operacao == TOperacao::TIncluir) return m_editor.Inserir();
    if (!m_editor.Localizar({chave})) return false;
    // A consultation only locates the row, so Confirmar finds nothing to post.
    if (operacao == TOperacao::TEditar || operacao == TOperacao::TExcluir) m_editor.Editar();
    return true;
}

void TCadastroDefault::Confirmar()
{
    try {
        if (FOperacao == TOperacao::TExcluir) {
            m_editor.Excluir();
        } else if (FOperacao != TOperacao::TConsulta && m_editor.EmEdicao()) {
            m_editor.Postar();
        }
        m_dados.Commit();
        // After a deletion or a consultation Identificador stays null, as Abrir left it; Alterado
        // alone tells the caller that Confirmar went through.
        if ((FOperacao == TOperacao::TIncluir || FOperacao == TOperacao::TEditar) && !m_campoChave.trimmed().isEmpty())
            FRetornoCadastro.Identificador = m_editor.Campo(m_campoChave);
        FRetornoCadastro.Alterado = true;
    } catch (const std::exception& e) {
        throw EDados(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") +
                     MensagemErroAtualizacao(QString::fromUtf8(e.what())));
    }
}

void TCadastroDefault::Cancelar()
{
    // The editor leaves its edit state before the rollback.
    if (m_editor.EmEdicao()) m_editor.Cancelar();
    m_dados.Rollback();
}

QString TCadastroDefault::SufixoCaption(TOperacao operacao)
{
    switch (operacao) {
    case TOperacao::TIncluir: return QStringLiteral(" - Inclusão");
    case TOperacao::TEditar: return QStringLiteral(" - Alteração");
    case TOperacao::TExcluir: return QStringLiteral(" - Exclusão");
    case TOperacao::TConsulta: return QStringLiteral(" - Consulta");
    case TOperacao::TRegistroDefault: return QStringLiteral(" - Registro Default");
    }
    return QString();
}
