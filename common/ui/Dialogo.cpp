#include "common/ui/Dialogo.h"

#include "common/base/LogOperacao.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {
std::unique_ptr<ServicoDialogo>& servico()
{
    static std::unique_ptr<ServicoDialogo> s;
    return s;
}

QString tituloAplicacao()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QApplication::applicationName() : t;
}

QFont fonteDetalhes()
{
    QFont f(QStringLiteral("Consolas"), 9);
    f.setStyleHint(QFont::Monospace);
    return f;
}
} // namespace

ServicoDialogo& ServicoDialogo::Atual()
{
    auto& s = servico();
    if (!s) {
        if (qgetenv("FISC_DIALOGOS") == "auto") {
            auto r = std::make_unique<ServicoDialogoRoteiro>();
            r->registrarNoLog = true;
            s = std::move(r);
        } else {
            s = std::make_unique<ServicoDialogoQt>();
        }
    }
    return *s;
}

std::unique_ptr<ServicoDialogo> ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo> novo)
{
    auto antigo = std::move(servico());
    servico() = std::move(novo);
    return antigo;
}

// --- Scripted ------------------------------------------------------------------------------

int ServicoDialogoRoteiro::Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto,
                                     const QStringList& botoes, const QStringList& detalhes, const QString& rodape,
                                     int padrao)
{
    registros.append({tipo, titulo, texto, botoes, detalhes, rodape, padrao});
    if (registrarNoLog) TLog::Info(QStringLiteral("Dialogo"), titulo, texto);
    if (respostas.isEmpty()) return padrao;
    const QVariant r = respostas.takeFirst();
    return r.isNull() ? -1 : r.toInt();
}

std::optional<QString> ServicoDialogoRoteiro::PedirTexto(const QString& titulo, const QString& chamada,
                                                         const QString& texto, const QString& sufixo,
                                                         const QString& rodape)
{
    registros.append({TTipoDialogo::tdPergunta, titulo, texto, {}, {}, rodape, 0});
    if (respostas.isEmpty()) return std::nullopt;
    const QVariant r = respostas.takeFirst();
    if (r.isNull()) return std::nullopt;
    return r.toString();
}

// --- Number reading ------------------------------------------------------------------------

std::optional<double> LerNumeroDigitado(const QString& entrada)
{
    QString t = entrada.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const bool temVirgula = t.contains(QLatin1Char(','));
    const int pontos = int(t.count(QLatin1Char('.')));
    if (temVirgula) {
        // Dots are thousands separators in groups of three.
        static const QRegularExpression agrupado(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
        static const QRegularExpression simples(QStringLiteral("^[-+]?\\d*(,\\d+)?$"));
        if (pontos > 0 && !agrupado.match(t).hasMatch()) return std::nullopt;
        if (pontos == 0 && !simples.match(t).hasMatch()) return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (pontos > 1) {
        static const QRegularExpression agrupado(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
        if (!agrupado.match(t).hasMatch()) return std::nullopt;
        t.remove(QLatin1Char('.'));
    } else {
        static const QRegularExpression simples(QStringLiteral("^[-+]?\\d*(\\.\\d+)?$"));
        if (!simples.match(t).hasMatch()) return std::nullopt;
    }
    if (t == QLatin1String("-") || t == QLatin1String("+") || t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// --- TDialogo ------------------------------------------------------------------------------

void TDialogo::Informar(const QString& titulo, const QString& texto, const QStringList& detalhes, const QString& rodape)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdInformacao, titulo, texto, {QStringLiteral("Entendi")}, detalhes, rodape, 0);
}

void TDialogo::Avisar(const QString& titulo, const QString& texto, const QStringList& detalhes, const QString& rodape)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdAviso, titulo, texto, {QStringLiteral("Entendi")}, detalhes, rodape, 0);
}

void TDialogo::Erro(const QString& titulo, const QString& texto, const QStringList& detalhes)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdErro, titulo, texto, {QStringLiteral("Fechar")}, detalhes, {}, 0);
}

bool TDialogo::Confirmar(const QString& titulo, const QString& texto, const QStringList& detalhes,
                         const QString& rodape, const QString& sim, const QString& nao)
{
    // Negative on the left, affirmative on the right and default.
    return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, titulo, texto, {nao, sim}, detalhes, rodape, 1) == 1;
}

int TDialogo::Perguntar(const QString& titulo, const QString& texto, const QStringList& botoes,
                        const QStringList& detalhes, const QString& rodape, int padrao)
{
    return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, titulo, texto, botoes, detalhes, rodape, padrao);
}

bool TDialogo::PedirValor(const QString& titulo, const QString& chamada, const QString& texto, double& valor,
                          const QString& sufixo, const QString& rodape)
{
    for (;;) {
        const auto digitado = ServicoDialogo::Atual().PedirTexto(titulo, chamada, texto, sufixo, rodape);
        if (!digitado) {
            valor = 0;
            return false;
        }
        if (const auto v = LerNumeroDigitado(*digitado)) {
            valor = *v;
            return true;
        }
        Erro(titulo, QStringLiteral("Valor inválido: ") + digitado->trimmed());
    }
}

QStringList TDialogo::Linhas(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

void TDialogo::Mensagem(const QString& texto)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdInformacao, tituloAplicacao(), texto, {QStringLiteral("OK")}, {}, {}, 0);
}

// --- Layout --------------------------------------------------------------------------------

int LayoutDialogo::LarguraDosDetalhes(const QStringList& detalhes)
{
    if (detalhes.isEmpty()) return 0;
    const QFontMetrics fm(fonteDetalhes());
    int w = 0;
    for (const QString& l : detalhes) w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

LayoutDialogo LayoutDialogo::Calcular(const QStringList& detalhes, const QStringList& botoes)
{
    LayoutDialogo l;
    const int larguraDetalhes = LarguraDosDetalhes(detalhes);
    l.largura = detalhes.isEmpty() ? 620 : std::clamp(larguraDetalhes + 68, 620, 940);
    if (!detalhes.isEmpty()) {
        const QFontMetrics fm(fonteDetalhes());
        l.barraHorizontal = larguraDetalhes > l.largura - 68;
        const int h = (fm.height() + 2) * int(detalhes.size()) + (l.barraHorizontal ? 28 : 10);
        l.alturaDetalhes = std::clamp(h, 90, 360);
    }
    for (const QString& b : botoes) l.largurasBotoes.append(b.size() > 16 ? 168 : 132);
    return l;
}

// --- The window ----------------------------------------------------------------------------

QColor TFormDialogo::CorDoTipo(TTipoDialogo tipo)
{
    switch (tipo) {
    case TTipoDialogo::tdAviso: return QColor(0xE8, 0x7C, 0x1A);
    case TTipoDialogo::tdErro: return QColor(0xD6, 0x30, 0x3B);
    default: return QColor(0x2C, 0x5A, 0xA0);
    }
}

TFormDialogo::TFormDialogo(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                           const QStringList& detalhes, const QString& rodape, int padrao, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(tituloAplicacao());
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    const LayoutDialogo lay = LayoutDialogo::Calcular(detalhes, botoes);
    setFixedWidth(lay.largura);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* cabecalho = new QWidget(this);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setFixedHeight(58);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setStyleSheet(QStringLiteral("#pnlCabecalho { background: %1; } QLabel { color: white; }")
                                 .arg(CorDoTipo(tipo).name()));
    auto* hl = new QHBoxLayout(cabecalho);
    hl->setContentsMargins(20, 0, 10, 0);
    static const QString simbolos[] = {QStringLiteral("i"), QStringLiteral("!"), QStringLiteral("?"), QStringLiteral("×")};
    auto* simbolo = new QLabel(simbolos[int(tipo)], cabecalho);
    QFont fs = font(); fs.setPointSize(20); fs.setBold(true); simbolo->setFont(fs);
    simbolo->setFixedWidth(34);
    simbolo->setAlignment(Qt::AlignCenter);
    auto* lblTitulo = new QLabel(titulo, cabecalho);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont ft = font(); ft.setPointSize(12); ft.setBold(true); lblTitulo->setFont(ft);
    hl->addWidget(simbolo);
    hl->addSpacing(8);
    hl->addWidget(lblTitulo, 1);
    raiz->addWidget(cabecalho);

    auto* corpo = new QVBoxLayout();
    corpo->setContentsMargins(20, 20, 20, 12);
    corpo->setSpacing(12);
    auto* lblTexto = new QLabel(texto, this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    QFont fx = font(); fx.setPointSize(10); lblTexto->setFont(fx);
    corpo->addWidget(lblTexto);
    if (!detalhes.isEmpty()) {
        auto* memo = new QPlainTextEdit(detalhes.join(QLatin1Char('\n')), this);
        memo->setObjectName(QStringLiteral("memDetalhes"));
        memo->setReadOnly(true);
        memo->setFont(fonteDetalhes());
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(lay.barraHorizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        memo->setFixedHeight(lay.alturaDetalhes);
        corpo->addWidget(memo);
    }
    if (!rodape.trimmed().isEmpty()) {
        auto* lblRodape = new QLabel(rodape, this);
        lblRodape->setWordWrap(true);
        QFont fr = font(); fr.setItalic(true); lblRodape->setFont(fr);
        corpo->addWidget(lblRodape);
    }
    raiz->addLayout(corpo);

    auto* rodapeBotoes = new QWidget(this);
    rodapeBotoes->setFixedHeight(58);
    auto* bl = new QHBoxLayout(rodapeBotoes);
    bl->setContentsMargins(20, 0, 20, 0);
    bl->setSpacing(8);
    bl->addStretch(1);
    for (int i = 0; i < botoes.size(); ++i) {
        auto* b = new QPushButton(botoes[i], rodapeBotoes);
        b->setObjectName(QStringLiteral("btn%1").arg(i));
        b->setFixedSize(lay.largurasBotoes[i], 34);
        b->setAutoDefault(false);
        if (i == padrao) { b->setDefault(true); b->setFocus(); }
        connect(b, &QPushButton::clicked, this, [this, i] { BotaoClick(i); });
        bl->addWidget(b);
    }
    raiz->addWidget(rodapeBotoes);
}

void TFormDialogo::BotaoClick(int indice)
{
    FResultado = indice;
    accept();
}

void TFormDialogo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        FResultado = -1;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

int ServicoDialogoQt::Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                                const QStringList& detalhes, const QString& rodape, int padrao)
{
    TFormDialogo f(tipo, titulo, texto, botoes, detalhes, rodape, padrao);
    f.exec();
    return f.Resultado();
}

std::optional<QString> ServicoDialogoQt::PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                                    const QString& sufixo, const QString& rodape)
{
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(tituloAplicacao());
    d.setFixedWidth(620);
    auto* v = new QVBoxLayout(&d);
    auto* cab = new QLabel(QStringLiteral("%  ") + titulo, &d);
    cab->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 16px;")
                           .arg(TFormDialogo::CorDoTipo(TTipoDialogo::tdPergunta).name()));
    v->addWidget(cab);
    if (!chamada.trimmed().isEmpty()) {
        auto* l = new QLabel(chamada, &d);
        l->setWordWrap(true);
        QFont f = l->font(); f.setBold(true); f.setPointSize(10); l->setFont(f);
        v->addWidget(l);
    }
    auto* lt = new QLabel(texto, &d);
    lt->setWordWrap(true);
    v->addWidget(lt);
    auto* linha = new QHBoxLayout();
    auto* edt = new QLineEdit(&d);
    edt->setObjectName(QStringLiteral("edtValor"));
    edt->setAlignment(Qt::AlignRight);
    edt->setMaxLength(9);
    edt->setFixedSize(130, 40);
    QFont fe = edt->font(); fe.setPointSize(16); fe.setBold(true); edt->setFont(fe);
    linha->addWidget(edt);
    if (!sufixo.trimmed().isEmpty()) linha->addWidget(new QLabel(sufixo, &d));
    linha->addStretch(1);
    v->addLayout(linha);
    if (!rodape.trimmed().isEmpty()) v->addWidget(new QLabel(rodape, &d));
    auto* bl = new QHBoxLayout();
    bl->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("ESC · Cancelar"), &d);
    auto* aplicar = new QPushButton(QStringLiteral("ENTER · Aplicar"), &d);
    aplicar->setDefault(true);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &QDialog::reject);
    QObject::connect(aplicar, &QPushButton::clicked, &d, &QDialog::accept);
    bl->addWidget(cancelar);
    bl->addWidget(aplicar);
    v->addLayout(bl);
    edt->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return edt->text();
}
