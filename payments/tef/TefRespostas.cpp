/*
 * Holds the card-payment responses of the current sale in a list and mirrors them to numbered
 * files in the work folder. A response enters as a copy made with FClasse, gets its path on the
 * first save and keeps it, so that later updates rewrite the same file and a deletion removes
 * both. Loading rebuilds the list and the sale identifier from the folder. The list owns the
 * responses: a pointer handed out ends with its entry, and a removal shifts the indices after it.
 */
#include "payments/tef/TefRespostas.h"

#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
// An empty folder stays empty, because VerificarDiretorioTrabalho takes that as not set and picks
// the default.
QString ComBarra(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/'))) return pasta;
    return pasta + QLatin1Char('/');
}

// The number of a response file name, -1 when it is not one.
int NumeroArquivo(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^Fisc_(\\d+)\\.tef$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only the last part of a path is tested: "/x/Fisc_007.tef" gives 7, "Fisc_a.tef" and an empty
    // path give -1.
    const auto m = re.match(QFileInfo(nome).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

QString TFiscTEFAPIRespostas::DiretorioTrabalhoPadrao()
{
    const QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return ComBarra(base) + CDIRETORIO_TRABALHO_PADRAO + QLatin1Char('/');
}

// Without a factory the base response class is used. The leading "::" is needed because the member
// ClasseResposta hides the free template.
TFiscTEFAPIRespostas::TFiscTEFAPIRespostas(TFiscTEFRespClass classe, const QString& diretorioTrabalho,
                                           bool gravarRespostas, bool limparRespostasQuandoNovoIdentificador)
    : FClasse(classe ? std::move(classe) : ::ClasseResposta<TFiscTEFResp>()), FDiretorio(ComBarra(diretorioTrabalho)),
      FGravar(gravarRespostas), FLimparNovoIdentificador(limparRespostasQuandoNovoIdentificador)
{}

void TFiscTEFAPIRespostas::VerificarDiretorioTrabalho()
{
    if (FDiretorio.isEmpty()) FDiretorio = DiretorioTrabalhoPadrao();
    if (!QDir(FDiretorio).exists()) QDir().mkpath(FDiretorio);
    if (!QDir(FDiretorio).exists()) throw EFiscTEFAPIErro(QStringLiteral("Diretorio %1 não existe").arg(FDiretorio));
}

QString TFiscTEFAPIRespostas::ObterMascaraTodosArquivosDiretorioTrabalho()
{
    if (FDiretorio.isEmpty()) VerificarDiretorioTrabalho();
    return FDiretorio + CPREFIXO_ARQUIVO_TEF + QLatin1Char('*') + CEXTENSAO_ARQUIVO_TEF;
}

void TFiscTEFAPIRespostas::CarregarRespostasDoDiretorioTrabalho()
{
    VerificarDiretorioTrabalho();
    // Emptied first so that a second load does not double the entries; pointers obtained earlier
    // are dead from here.
    FLista.Clear();
    QDir pasta(FDiretorio);
    // A write interrupted by a crash leaves its temporary file: the target is intact.
    for (const QString& t :
         pasta.entryList({TFiscTEFArquivo::PrefixoTemporario() + CPREFIXO_ARQUIVO_TEF + QLatin1Char('*')},
                         QDir::Files | QDir::Hidden))
        pasta.remove(t);
    QStringList arquivos;
    for (const QString& n :
         pasta.entryList({CPREFIXO_ARQUIVO_TEF + QLatin1Char('*') + CEXTENSAO_ARQUIVO_TEF}, QDir::Files))
        if (NumeroArquivo(n) >= 0) arquivos << pasta.absoluteFilePath(n);
    // In number order (the same as name order while numbers have three digits).
    std::sort(arquivos.begin(), arquivos.end(), [](const QString& a, const QString& b) {
        // As text "Fisc_1000.tef" would sort before "Fisc_999.tef". Names with the same number,
        // such as 7 and 007, fall back to the path.
        const int na = NumeroArquivo(a), nb = NumeroArquivo(b);
        return na != nb ? na < nb : a < b;
    });
    const TFiscTEFResp* ultima = nullptr;
    for (const QString& a : arquivos) {
        auto r = FClasse();
        r->LeArquivo(a);
        r->SetArqBackup(a);
        ultima = r.get();
        FLista.Add(std::move(r));
    }
    // The highest-numbered file gives the sale being resumed; with no files the current identifier
    // stays.
    if (ultima) {
        FIdentificador = ultima->DocumentoVinculado;
        FDataHoraIdentificador = ultima->DataHoraTransacaoLocal;
    }
}

// The network is compared without case or outer spaces, the NSU exactly; an empty finalizacao
// matches any. The first match wins.
int TFiscTEFAPIRespostas::AcharTransacao(const QString& rede, const QString& nsu, const QString& finalizacao) const
{
    for (int i = 0; i < Count(); ++i) {
        const TFiscTEFResp* r = FLista.Items(i);
        if (QString::compare(r->Rede.trimmed(), rede.trimmed(), Qt::CaseInsensitive) == 0 && r->NSU == nsu &&
            (finalizacao.isEmpty() || r->Finalizacao == finalizacao))
            return i;
    }
    return -1;
}

int TFiscTEFAPIRespostas::AdicionarRespostaTEF(const TFiscTEFResp& resp)
{
    // Without both network and NSU a repeat cannot be recognised, so the response is added. A
    // repeat leaves the stored entry and its file untouched.
    if (!resp.Rede.trimmed().isEmpty() && !resp.NSU.trimmed().isEmpty()) {
        const int i = AcharTransacao(resp.Rede, resp.NSU, resp.Finalizacao);
        if (i >= 0) return i;
    }
    auto copia = FClasse();
    copia->Assign(resp);
    // With its path empty the copy gets a number of its own instead of writing over the source's
    // file.
    copia->SetArqBackup(QString());
    const int i = FLista.Add(std::move(copia));
    if (FGravar) SalvarRespostaTEF(i, true);
    return i;
}

int TFiscTEFAPIRespostas::ProximoNumeroArquivo() const
{
    // Above every number in the folder and in the store: a new file never takes the name of
    // one that is still there, pending or not.
    int maior = -1;
    for (const QString& n :
         QDir(FDiretorio).entryList({CPREFIXO_ARQUIVO_TEF + QLatin1Char('*') + CEXTENSAO_ARQUIVO_TEF}, QDir::Files))
        maior = std::max(maior, NumeroArquivo(n));
    // Files 000 and 004 with a stored path numbered 006 give 7. Gaps are not filled, and with
    // nothing found the first number is 0.
    for (int i = 0; i < Count(); ++i) maior = std::max(maior, NumeroArquivo(FLista.Items(i)->ArqBackup()));
    return maior + 1;
}

void TFiscTEFAPIRespostas::SalvarRespostaTEF(int indice, bool sobrescrever)
{
    if (indice < 0 || indice >= Count()) return;
    TFiscTEFResp* r = FLista.Items(indice);
    // With no confirmation to wait for and no receipt lines, the response stays in memory only.
    if (!r->Confirmar && r->ImagemComprovante1aVia.isEmpty() && r->ImagemComprovante2aVia.isEmpty()) return;
    // Has to run before the name is built, as it may fill in an empty FDiretorio.
    VerificarDiretorioTrabalho();
    QString nome = r->ArqBackup();
    if (nome.isEmpty())
        nome = FDiretorio + CPREFIXO_ARQUIVO_TEF +
               QString::number(ProximoNumeroArquivo()).rightJustified(3, QLatin1Char('0')) + CEXTENSAO_ARQUIVO_TEF;
    if (sobrescrever || !QFile::exists(nome)) {
        r->SetArqBackup(nome);
        r->Conteudo().GravarArquivo(nome, true);
    }
}

void TFiscTEFAPIRespostas::SalvarRespostasTEF()
{
    for (int i = 0; i < Count(); ++i) SalvarRespostaTEF(i, true);
}

void TFiscTEFAPIRespostas::GravarRespostaTEF(int indice)
{
    if (indice < 0 || indice >= Count()) return;
    GravarRespostaTEF(FLista.Items(indice));
}

void TFiscTEFAPIRespostas::GravarRespostaTEF(TFiscTEFResp* resp)
{
    if (resp && !resp->ArqBackup().isEmpty()) resp->Conteudo().GravarArquivo(resp->ArqBackup(), true);
}

void TFiscTEFAPIRespostas::AtualizarTransacaoComTerceiraPerna(TFiscTEFResp* resp)
{
    if (!resp) return;
    // The mark must be in the content before the file is rewritten. From here Pendente is false,
    // so the next LimparRespostasTEF deletes the response and its file.
    resp->SetCNFEnviado(true);
    GravarRespostaTEF(resp);
}

void TFiscTEFAPIRespostas::AtualizarTransacaoComTerceiraPerna(const QString& rede, const QString& nsu,
                                                              const QString& finalizacao)
{
    const int i = AcharTransacao(rede, nsu, finalizacao);
    if (i >= 0) AtualizarTransacaoComTerceiraPerna(FLista.Items(i));
}

void TFiscTEFAPIRespostas::ApagarRespostaTEF(int indice)
{
    if (indice < 0 || indice >= Count()) return;
    // Copied before Delete destroys the response that holds it.
    const QString arq = FLista.Items(indice)->ArqBackup();
    if (!arq.isEmpty() && QFile::exists(arq)) QFile::remove(arq);
    FLista.Delete(indice);
}

void TFiscTEFAPIRespostas::ApagarRespostaTEF(TFiscTEFResp* resp)
{
    ApagarRespostaTEF(FLista.IndexOf(resp));
}

QList<TFiscTEFResp*> TFiscTEFAPIRespostas::LimparRespostasTEF()
{
    QList<TFiscTEFResp*> mantidas;
    // Going backwards, a deletion does not move entries still to be visited, and prepend restores
    // the store's order: pending A, concluded B, pending C gives A, C.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Pendente(*FLista.Items(i)))
            mantidas.prepend(FLista.Items(i));
        else
            ApagarRespostaTEF(i);
    }
    FIdentificador.clear();
    FDataHoraIdentificador = QDateTime();
    return mantidas;
}

QList<TFiscTEFResp*> TFiscTEFAPIRespostas::SetIdentificadorTransacao(const QString& valor)
{
    QString v = valor.trimmed();
    if (v == FIdentificador) return {};
    QList<TFiscTEFResp*> mantidas;
    // Has to come before the new identifier is set, because the clearing also empties
    // FIdentificador.
    if (FLimparNovoIdentificador) mantidas = LimparRespostasTEF();
    const QDateTime agora = TAmbiente::Atual().Agora();
    if (v.isEmpty()) v = agora.toString(QStringLiteral("yyyyMMddHHmmss"));
    FIdentificador = v;
    FDataHoraIdentificador = agora;
    return mantidas;
}

void TFiscTEFAPIRespostas::Assign(const TFiscTEFAPIRespostas& origem)
{
    // Without this check the Clear below would destroy the source. Folder, factory and flags of
    // the target stay its own, and no file is written.
    if (&origem == this) return;
    FLista.Clear();
    for (int i = 0; i < origem.Count(); ++i) {
        auto c = FClasse();
        c->Assign(*origem.GetItem(i));
        FLista.Add(std::move(c));
    }
    FIdentificador = origem.FIdentificador;
    FDataHoraIdentificador = origem.FDataHoraIdentificador;
}
